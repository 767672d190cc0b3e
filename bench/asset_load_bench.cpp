// Reading and building level files: parse + check of a 200-object level into a
// template, building one copy of it, and a whole load by key through the asset
// service (worker read and parse, delivery at the next frame); then the load by
// key of every shipped level through the game's own components and the real
// media source, with the median and the worst level.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/shipped_assets.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/picture_cache.h"
#include "platform/engine/render/sprite_desc.h"
#include "platform/media/sdl_media_source.h"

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

// The keys of the shipped levels: every levels/Level<number>.json.
std::vector<std::string> shippedLevelKeys() {
    std::vector<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(BT_SOURCE_DIR "/assets/levels")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Level", 0) != 0 || entry.path().extension() != ".json") continue;
        const std::string key = entry.path().stem().string();
        if (key.find('.') != std::string::npos) continue;  // a level's scripts
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// One load by key of the shipped assets, from the request to its delivery;
// milliseconds. A cold load first forgets every picture kept from the loads
// before it. A failed load leaves its error in `shipped.error`.
double loadOnce(ShippedAssets& shipped, const std::string& key, bool cold) {
    if (cold) {
        shipped.media->clearKeptPictures();
        engine::shapePictures().clear();
    }
    const auto start = std::chrono::steady_clock::now();
    engine::AssetHandle h = shipped.assets->loadAsync(key);
    for (int i = 0; i < 1000 && !h.isDone(); ++i) shipped.engine.tick();
    const auto end = std::chrono::steady_clock::now();
    if (h.status() != engine::LoadStatus::Succeeded) shipped.error = key + ": " + h.error();
    h.release();
    shipped.assets->releaseUnusedAssets();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration loads every shipped level once, in key order. Counters: the
// median over the levels of each level's median load ("p50_ms") and the
// slowest level's median ("worst_ms", named in the label). "cold" loads each
// level with nothing kept from before (a level's first load in a fresh run);
// "kept" keeps the pictures of the levels loaded before, as a run does.
void BM_LoadShippedLevels(benchmark::State& state, bool cold) {
    ShippedAssets shipped;
    if (!shipped.error.empty()) {
        state.SkipWithError(shipped.error.c_str());
        return;
    }
    const std::vector<std::string> keys = shippedLevelKeys();
    std::map<std::string, std::vector<double>> times;
    for (auto _ : state) {
        for (const std::string& key : keys) times[key].push_back(loadOnce(shipped, key, cold));
        if (!shipped.error.empty()) {
            state.SkipWithError(shipped.error.c_str());
            return;
        }
    }
    std::vector<double> perLevel;
    std::string worstKey;
    double worst = 0;
    for (const auto& [key, samples] : times) {
        const double m = median(samples);
        perLevel.push_back(m);
        if (m > worst) worst = m, worstKey = key;
    }
    state.counters["levels"] = static_cast<double>(keys.size());
    state.counters["p50_ms"] = median(perLevel);
    state.counters["worst_ms"] = worst;
    state.counters["kept_shape_MiB"] = static_cast<double>(engine::shapePictures().bytes()) / (1 << 20);
    state.counters["kept_media_MiB"] = static_cast<double>(shipped.media->keptPictureBytes()) / (1 << 20);
    state.SetLabel("worst " + worstKey);
}
BENCHMARK_CAPTURE(BM_LoadShippedLevels, cold, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_LoadShippedLevels, kept, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
