// Cost of one frame of a playing skeleton: advance, apply, compose, draw list.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/animation/skeleton_animation.h"

namespace {

// A chain of `bones` bones, each with a slot and a looping rotate + translate.
std::shared_ptr<const engine::SkeletonData> chain(int bones) {
    nlohmann::json doc = {{"version", 1}};
    nlohmann::json list = nlohmann::json::array(), slots = nlohmann::json::array(), keyed = nlohmann::json::object();
    // Each bone hangs from the one before it and b0 is the root, so moving one bone carries every
    // later one along. Parents are listed before their children.
    for (int i = 0; i < bones; ++i) {
        std::string name = "b" + std::to_string(i);
        nlohmann::json b = {{"name", name}, {"x", 0.5}};
        if (i > 0) b["parent"] = "b" + std::to_string(i - 1);
        list.push_back(b);
        slots.push_back({{"name", "s" + std::to_string(i)}, {"bone", name}, {"sprite", {{"shape", "circle"}, {"radius", 8}}}});
        // The rotation returns to 0 at one second and so loops without a jump; only its middle key
        // carries a curve. The translation ends at y = 0.2.
        keyed[name] = {{"rotate", {{{"time", 0}, {"angle", 0}}, {{"time", 0.5}, {"angle", 20}, {"curve", {0.4, 0, 0.6, 1}}}, {{"time", 1}, {"angle", 0}}}},
                       {"translate", {{{"time", 0}}, {{"time", 1}, {"y", 0.2}}}}};
    }
    doc["bones"] = list;
    doc["slots"] = slots;
    doc["animations"] = {{"idle", {{"bones", keyed}}}};
    return engine::SkeletonData::fromJson(doc, "bench").data;
}

void BM_SkeletonFrame(benchmark::State& state) {
    engine::Engine engine;
    auto* s = engine.createObject("S").addComponent<engine::SkeletonAnimation>();
    s->setSkeletonData(chain(static_cast<int>(state.range(0))));
    // Comes after the data is set, since "idle" is defined only there.
    s->setAnimation(0, "idle", true);
    for (auto _ : state) {
        // The skeleton is stepped by hand and the engine never ticks, so no other engine work is
        // timed. Sixty steps play the one-second loop once.
        s->advance(1.0f / 60);
        benchmark::DoNotOptimize(s->drawList());
    }
    state.SetLabel(std::to_string(state.range(0)) + " bones");
}
BENCHMARK(BM_SkeletonFrame)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
