// What the bonus area costs for each unlocked bonus level: reading its file
// (parse, check and drawing its sprites; once per run, on a loading thread),
// building one copy of it from the read file (on the main thread, once per
// run), and waking the copy when the area opens (each of its four layers
// makes its erasable copy; main thread, in the frame of the opening).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/shipped_assets.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"

namespace {

const char* const kLevels[] = {"Bonus/Gift", "Bonus/Dig", "Bonus/Sky"};

void BM_ReadBonusLevel(benchmark::State& state) {
    ShippedAssets s;
    if (!s.assets) return state.SkipWithError(s.error.c_str());
    const char* level = kLevels[state.range(0)];
    for (auto _ : state) {
        s.assets->releaseUnusedAssets();
        engine::LoadResult r = s.assets->load(level);
        if (!r) return state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.asset);
    }
    state.SetLabel(level);
}

void BM_CopyBonusLevel(benchmark::State& state) {
    ShippedAssets s;
    if (!s.assets) return state.SkipWithError(s.error.c_str());
    const char* level = kLevels[state.range(0)];
    auto read = s.assets->loadAs<engine::ObjectTemplate>(level);
    if (!read) return state.SkipWithError("cannot read");
    engine::GameObject& area = s.engine.createObject("Area");
    area.setActive(false);
    engine::InstantiateOptions options;
    options.parent = &area;
    for (auto _ : state) {
        engine::GameObject* copy = s.assets->instantiate(level, options);
        state.PauseTiming();
        s.engine.destroy(*copy);
        s.engine.tick();
        state.ResumeTiming();
    }
    state.SetLabel(level);
}

void BM_WakeBonusLevel(benchmark::State& state) {
    ShippedAssets s;
    if (!s.assets) return state.SkipWithError(s.error.c_str());
    const char* level = kLevels[state.range(0)];
    auto read = s.assets->loadAs<engine::ObjectTemplate>(level);
    if (!read) return state.SkipWithError("cannot read");
    for (auto _ : state) {
        state.PauseTiming();
        // Copied under a hidden area, as the manager copies them.
        engine::GameObject& area = s.engine.createObject("Area");
        area.setActive(false);
        engine::InstantiateOptions options;
        options.parent = &area;
        s.assets->instantiate(level, options);
        state.ResumeTiming();
        area.setActive(true);  // the layers make their erasable copies
        state.PauseTiming();
        s.engine.destroy(area);
        s.engine.tick();
        state.ResumeTiming();
    }
    state.SetLabel(level);
}

}  // namespace

BENCHMARK(BM_ReadBonusLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CopyBonusLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WakeBonusLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
