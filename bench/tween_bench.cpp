// Cost of the tween pass: one engine frame with N live tweens. Per-tween cost
// is the frame time over N (see the per_tween counter, in seconds).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/animation/tween.h"

namespace {

using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::LoopType;
using engine::Tweens;

std::vector<GameObject*> makeObjects(Engine& e, int n) {
    std::vector<GameObject*> objects;
    objects.reserve(n);
    for (int i = 0; i < n; ++i) objects.push_back(&e.createObject("O" + std::to_string(i)));
    return objects;
}

void report(benchmark::State& state, int tweens) {
    state.SetItemsProcessed(state.iterations() * tweens);
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(tweens), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

// The frame without tweens, to read the others against.
void BM_FrameWithoutTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    Tweens::of(e);
    makeObjects(e, n);
    e.tick();
    for (auto _ : state) e.tick();
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(10000);

// World moves, endless yoyo so that all stay alive.
void BM_MoveTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    Tweens& tweens = Tweens::of(e);
    for (GameObject* o : makeObjects(e, n))
        tweens.move(*o, {5, 3, 0}, 1.7f).ease(Ease::OutBack).loops(-1, LoopType::Yoyo);
    e.tick();
    for (auto _ : state) e.tick();
    report(state, n);
}
BENCHMARK(BM_MoveTweens)->Arg(1000)->Arg(10000);

// Scale tweens on real time with an onUpdate callback each.
void BM_ScaleTweensWithCallbacks(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    Tweens& tweens = Tweens::of(e);
    long steps = 0;
    for (GameObject* o : makeObjects(e, n))
        tweens.scale(*o, 2.0f, 0.9f).ease(Ease::Spring).unscaled().loops(-1).onUpdate([&steps] { ++steps; });
    e.tick();
    for (auto _ : state) e.tick();
    benchmark::DoNotOptimize(steps);
    report(state, n);
}
BENCHMARK(BM_ScaleTweensWithCallbacks)->Arg(10000);

// Value tweens through a getter and setter (fades, counters, colours).
void BM_ValueTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    Tweens& tweens = Tweens::of(e);
    std::vector<float> values(n, 0.0f);
    GameObject& owner = e.createObject("Owner");
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        tweens.tweenFloat(owner, [v] { return *v; }, [v](float x) { *v = x; }, 1, 1.3f)
            .ease(Ease::InOutSine)
            .loops(-1, LoopType::Yoyo);
    }
    e.tick();
    for (auto _ : state) e.tick();
    benchmark::DoNotOptimize(values.data());
    report(state, n);
}
BENCHMARK(BM_ValueTweens)->Arg(10000);

// 1,000 looping sequences of ten moves each: 10,000 tweens on timelines.
void BM_SequencedTweens(benchmark::State& state) {
    const int sequences = static_cast<int>(state.range(0)) / 10;
    Engine e;
    Tweens& tweens = Tweens::of(e);
    for (GameObject* o : makeObjects(e, sequences)) {
        auto s = tweens.sequence(*o);
        for (int k = 0; k < 10; ++k) s.append(tweens.moveLocal(*o, {float(k), float(k % 3), 0}, 0.2f));
        s.loops(-1);
    }
    e.tick();
    for (auto _ : state) e.tick();
    report(state, sequences * 10);
}
BENCHMARK(BM_SequencedTweens)->Arg(10000);

// Making and finishing tweens: 10,000 short tweens started and run out every 7 frames.
void BM_TweenChurn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    Tweens& tweens = Tweens::of(e);
    std::vector<GameObject*> objects = makeObjects(e, n);
    for (auto _ : state) {
        for (GameObject* o : objects) tweens.moveLocal(*o, {1, 1, 0}, 0.1f);
        for (int f = 0; f < 7; ++f) e.tick();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenChurn)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
