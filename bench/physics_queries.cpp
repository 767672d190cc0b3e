// Cost of the 2D queries: a level of N colliders among as many plain
// components, probed the way a tap is, with the broad phase (broad:1) and by
// the linear scan over every collider (broad:0), side by side.
#include <benchmark/benchmark.h>

#include "platform/engine/physics/collider.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace {

// Gives each object a component that is not a collider, so the colliders are only part of what the
// engine holds.
class Plain : public engine::Component {};

// Fills a grid 20 columns wide from (-10, -10) upwards, one unit apart. With 50 objects the rows
// end at y = -8, so a probe near the origin finds none of them; with 500 they reach y = 14 and
// object 210 sits at (0, 0), under the probe.
void populate(engine::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = engine.createObject("thing");
        o.transform().setLocalPosition({static_cast<float>(i % 20) - 10,
                                        static_cast<float>(i / 20) - 10,
                                        static_cast<float>(i % 7)});
        // Turns neighbours by different angles, object 7 by 91 degrees, so boxes and polygons are
        // seldom aligned with the axes.
        o.transform().setLocalRotation(static_cast<float>(i * 13 % 360));
        o.addComponent<Plain>();
        // The three shapes take turns, so each makes up about a third of the level. The polygon
        // has a notch at (0.5, 0.3), which makes it concave.
        if (i % 3 == 0)
            o.addComponent<engine::CircleCollider2D>()->setRadius(0.6f);
        else if (i % 3 == 1)
            o.addComponent<engine::BoxCollider2D>()->setSize({1, 0.7f});
        else
            o.addComponent<engine::PolygonCollider2D>()->setPoints(
                {{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.3f}, {0, 1}});
    }
}

void BM_OverlapCircle(benchmark::State& state) {
    engine::Engine engine;
    populate(engine, static_cast<int>(state.range(0)));
    engine::Physics2D& physics = engine::Physics2D::of(engine);
    // The second argument picks the search for this engine alone; the objects are the same either
    // way.
    physics.setUsesBroadPhase(state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(physics.overlapCircle({0.3f, 0.2f}, 0.5f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapCircle)->ArgNames({"", "broad"})->ArgsProduct({{50, 500, 2000}, {0, 1}});

// The same with one collider moved before each query, as a drag does.
void BM_OverlapCircleWhileMoving(benchmark::State& state) {
    engine::Engine engine;
    populate(engine, static_cast<int>(state.range(0)));
    engine::Physics2D& physics = engine::Physics2D::of(engine);
    physics.setUsesBroadPhase(state.range(1) != 0);
    engine::GameObject& moved = engine.createObject("dragged");
    moved.addComponent<engine::BoxCollider2D>();
    float step = 0;
    for (auto _ : state) {
        // Moves along the diagonal from near the origin to just past 4, then starts again, so the
        // collider passes through the probed circle and out of it.
        step = step > 4 ? 0 : step + 0.01f;
        moved.transform().setLocalPosition({step, step, 0});
        benchmark::DoNotOptimize(physics.overlapCircle({0.3f, 0.2f}, 0.5f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapCircleWhileMoving)->ArgNames({"", "broad"})->ArgsProduct({{50, 500, 2000}, {0, 1}});

void BM_OverlapCircleAll(benchmark::State& state) {
    engine::Engine engine;
    populate(engine, static_cast<int>(state.range(0)));
    engine::Physics2D& physics = engine::Physics2D::of(engine);
    physics.setUsesBroadPhase(state.range(1) != 0);
    // A radius of 3 covers several grid cells once the level reaches the origin, so this also
    // measures gathering many hits.
    for (auto _ : state) benchmark::DoNotOptimize(physics.overlapCircleAll({0.3f, 0.2f}, 3));
}
BENCHMARK(BM_OverlapCircleAll)->ArgNames({"", "broad"})->ArgsProduct({{50, 500, 2000}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
