// Cost of one frame of a moving level while an entry is dragged across a
// level of N entries, for the moving and the moving-draw level (they share
// their dragging): a whole engine tick with the pointer moved each frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/camera.h"
#include "puzzles/draw_move_erase/level_moving.h"
#include "puzzles/draw_move_erase/level_moving_draw.h"

namespace {

// L needs a data list of entries and a currentData index. The scene and the press are set up
// before the timed loop, which holds only pointer moves and ticks.
template <class L>
void BM_DragFrame(benchmark::State& state) {
    engine::setConsoleLogging(false);
    engine::Engine engine;
    auto input = std::make_shared<engine::ScriptedInput>();
    engine::Input::install(engine).addBackend(input);
    engine::GameObject& cam = engine.createObject("Main Camera");
    cam.setTag(engine::Camera::kMainTag);
    cam.transform().setPosition({0, 0, -10});
    engine::Camera* camera = cam.addComponent<engine::Camera>();

    engine::GameObject& root = engine.createObject("Level");
    // The level stays inactive until its list is filled, so it is never switched on empty.
    root.setActive(false);
    L* level = root.addComponent<L>();
    const int n = static_cast<int>(state.range(0));
    level->data.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = engine.createChild(root, "Entry " + std::to_string(i));
        // Ten entries a row, one unit apart, with rows half a unit apart: entry 25 lands at (0.5,
        // -3). The 0.3 unit boxes therefore never overlap at the start.
        o.transform().setPosition({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) * 0.5f - 4, 0});
        o.addComponent<engine::BoxCollider2D>()->setSize({0.3f, 0.3f});
        auto& e = level->data.emplace_back();
        e.target.reset(&o);
        e.pos = {0, 4, 0};
    }
    root.setActive(true);
    engine.tick();

    auto screen = [&](engine::Vec3 world) {
        const engine::Vec3 s = camera->worldToScreen(world);
        return engine::Vec2{s.x, s.y};
    };
    const engine::Vec3 from = level->data[0].target.get()->transform().position();
    // The press lands on entry 0 and is never released, so one drag lasts through the whole
    // measurement.
    input->push(engine.frameCount(), engine::InputEvent::pointerDown(screen(from)));
    engine.tick();
    float step = 0;
    for (auto _ : state) {
        step += 0.01f;
        // The pointer jumps back to its start about every hundred frames, which keeps it within
        // one unit on each axis however many iterations run.
        if (step > 1) step = 0;
        input->push(engine.frameCount(), engine::InputEvent::pointerMove(screen(from + engine::Vec3{step, step, 0})));
        engine.tick();
    }
    // A negative index here means nothing is held, so the timings would be those of frames without
    // a drag.
    if (level->currentData < 0) state.SkipWithError("no entry was being dragged");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_DragFrame, LevelMoving)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK_TEMPLATE(BM_DragFrame, LevelMovingDraw)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
