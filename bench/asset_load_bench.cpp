// Reading and building level files: parse + check of a 200-object level into a
// template, building one copy of it, and a whole load by key through the asset
// service (worker read and parse, delivery at the next frame).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/assets/registry.h"

namespace {

enum class Kind { Erase, Find, DragAndDrop };

class Mover : public engine::Component {
public:
    float speed = 0;
    int count = 0;
    std::string label;
    Kind kind = Kind::Erase;
    engine::Vec2 target;
    engine::Color tint;
    engine::Ref<engine::GameObject> next;
    engine::CallbackList onDone;
    void Stop() {}
};

class Marker : public engine::Component {
public:
    std::vector<int> values;
};

void registerTypes(engine::ComponentRegistry& r) {
    r.registerEnum<Kind>(
        "Kind", {{"Erase", Kind::Erase}, {"Find", Kind::Find}, {"DragAndDrop", Kind::DragAndDrop}});
    r.add<Mover>("Mover")
        .field("speed", &Mover::speed)
        .field("count", &Mover::count)
        .field("label", &Mover::label)
        .field("kind", &Mover::kind)
        .field("target", &Mover::target)
        .field("tint", &Mover::tint)
        .ref("next", &Mover::next)
        .callbacks("onDone", &Mover::onDone)
        .op("Stop", &Mover::Stop);
    r.add<Marker>("Marker").field("values", &Marker::values);
}

// 200 objects: a root and groups of up to 10 items; every item has a Mover
// that refers to the next item and calls itself, and every group a Marker.
std::string makeLevel() {
    constexpr int kObjects = 200;
    constexpr int kPerGroup = 10;
    int objects = 1;
    int items = 0;
    // Items come in groups of kPerGroup + 1 objects, the last group short.
    int totalItems = 0;
    for (int left = kObjects - 1; left > 0; left -= kPerGroup + 1)
        totalItems += std::min(kPerGroup, left - 1);
    std::string s = R"({"objects": [{"name": "Level200", "id": "root", "children": [)";
    for (int g = 0; objects < kObjects; ++g) {
        if (g) s += ",";
        ++objects;
        s += R"({"name": "Group)" + std::to_string(g) +
             R"(", "components": [{"type": "Marker", "values": [1, 2, 3]}], "children": [)";
        for (int i = 0; i < kPerGroup && objects < kObjects; ++i, ++items, ++objects) {
            if (i) s += ",";
            std::string id = "item" + std::to_string(items);
            std::string next = items + 1 < totalItems ? "item" + std::to_string(items + 1) : "root";
            s += R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "layer": 2,
                 "transform": {"position": [)" +
                 std::to_string(i) + ", " + std::to_string(g) +
                 R"(], "rotation": 30, "scale": [1, 1]},
                 "components": [{"type": "Mover", "id": "m)" +
                 id + R"(", "speed": 2.5, "count": 3, "label": "item",
                   "kind": "Find", "target": [1, 2], "tint": "#FF8800FF", "next": {"ref": ")" +
                 next + R"("},
                   "onDone": [{"target": "m)" +
                 id + R"(", "op": "Stop"}, {"target": ")" + id +
                 R"(", "op": "SetActive", "arg": true}]}]})";
        }
        s += "]}";
    }
    s += "]}]}";
    return s;
}

void BM_ParseAndBuildTemplate(benchmark::State& state) {
    engine::ComponentRegistry registry;
    registerTypes(registry);
    const std::string text = makeLevel();
    for (auto _ : state) {
        auto parsed = engine::ObjectTemplate::parse(text, "Level200.json", registry);
        if (!parsed.value) state.SkipWithError(parsed.error.c_str());
        benchmark::DoNotOptimize(parsed.value);
    }
    auto parsed = engine::ObjectTemplate::parse(text, "Level200.json", registry);
    state.counters["objects"] = static_cast<double>(parsed.value ? parsed.value->objectCount() : 0);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAndBuildTemplate)->Unit(benchmark::kMicrosecond);

// The JSON parse alone, for how much of the above is the checking and compiling.
void BM_JsonParseOnly(benchmark::State& state) {
    const std::string text = makeLevel();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::field::parseDocument(text, "Level200.json"));
}
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMicrosecond);

void BM_Instantiate(benchmark::State& state) {
    engine::ComponentRegistry registry;
    registerTypes(registry);
    auto parsed = engine::ObjectTemplate::parse(makeLevel(), "Level200.json", registry);
    if (!parsed.value) {
        state.SkipWithError(parsed.error.c_str());
        return;
    }
    engine::Engine engine;
    for (auto _ : state) {
        engine::GameObject& root = parsed.value->instantiate(engine);
        benchmark::DoNotOptimize(&root);
        state.PauseTiming();
        engine.destroyImmediate(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMicrosecond);

void BM_LoadByKey(benchmark::State& state) {
    engine::setConsoleLogging(false);
    engine::ComponentRegistry registry;
    registerTypes(registry);
    auto dir =
        std::filesystem::temp_directory_path() / ("asset_load_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "levels");
    {
        std::ofstream(dir / "levels" / "Level200.json") << makeLevel();
        std::ofstream(dir / "catalogue.json") << R"({"keyFolders": ["levels"]})";
    }
    engine::Engine engine;
    auto opened = engine::Assets::open(engine, dir, {}, registry);
    if (!opened.value) {
        state.SkipWithError(opened.error.c_str());
        return;
    }
    for (auto _ : state) {
        engine::AssetHandle h = opened.value->loadAsync("Level200");
        engine.tick();
        if (h.status() != engine::LoadStatus::Succeeded) state.SkipWithError(h.error().c_str());
        h.release();
        opened.value->releaseUnusedAssets();
    }
    opened.value.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadByKey)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
