// Logic per frame of a shipped level, played by the real game headless (the
// real components, media source and services): one engine tick, idle or with
// the pointer held down and moved every frame, with 0, 1,000 or 3,000 extra
// objects of one sprite and one box collider each spread over and around the
// view, behind the level's own things.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/options.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

constexpr const char* kLevel = "Level2";
// A point of the level's view with nothing of the level under it.
constexpr engine::Vec2 kDragFrom{0.4f, -4.2f};

void addExtras(engine::Engine& engine, int count) {
    engine::GameObject& group = engine.createObject("Extras");
    for (int i = 0; i < count; ++i) {
        engine::GameObject& o = engine.createChild(group, "Extra " + std::to_string(i));
        // A 60 x 50 grid over 30 x 25 units, the level's view in its middle.
        o.transform().setLocalPosition(
            {static_cast<float>(i % 60) * 0.5f - 15, static_cast<float>(i / 60 % 50) * 0.5f - 12.5f, 5});
        auto* sprite = o.addComponent<engine::SpriteRenderer>();
        sprite->setSortingOrder(-100);
        o.addComponent<engine::BoxCollider2D>()->setSize({0.4f, 0.4f});
    }
}

void BM_LevelFrame(benchmark::State& state) {
    const int extras = static_cast<int>(state.range(0));
    const bool drag = state.range(1) != 0;
    engine::setConsoleLogging(false);

    app::Options options;
    options.headless = true;
    options.level = kLevel;
    options.assetsDir = std::string(BT_SOURCE_DIR) + "/assets";
    app::RunHooks hooks;
    hooks.store = std::make_shared<engine::Preferences>();
    hooks.trace = std::make_shared<engine::Trace>();
    hooks.minLoadingTime = 0;
    std::size_t seen = 0;
    bool started = false;
    bool measured = false;
    hooks.finished = [&](double now, const engine::ScriptRunner*) {
        const auto& events = hooks.trace->events();
        for (; seen < events.size(); ++seen)
            if (events[seen].value("kind", "") == "level" && events[seen].value("action", "") == "started")
                started = true;
        if (!started) return now > 30;
        engine::Engine& eng = *engine::Engine::current();
        addExtras(eng, extras);
        auto input = std::make_shared<engine::ScriptedInput>();
        engine::Input::install(eng).addBackend(input);
        engine::Camera* camera = engine::Camera::main(eng);
        auto screen = [&](engine::Vec2 world) {
            const engine::Vec3 s = camera->worldToScreen({world.x, world.y, 0});
            return engine::Vec2{s.x, s.y};
        };
        // Settle the intro before measuring.
        for (int i = 0; i < 60; ++i) eng.tick();
        if (drag && camera) input->push(eng.frameCount(), engine::InputEvent::pointerDown(screen(kDragFrom)));
        eng.tick();
        float step = 0;
        for (auto _ : state) {
            if (drag && camera) {
                step = step > 1 ? 0 : step + 0.01f;
                input->push(eng.frameCount(),
                            engine::InputEvent::pointerMove(screen(kDragFrom + engine::Vec2{step, step * 0.5f})));
            }
            eng.tick();
        }
        measured = true;
        return true;
    };
    const int status = app::runGame(options, hooks);
    engine::setConsoleLogging(true);
    if (!measured) state.SkipWithError(("the level did not start, status " + std::to_string(status)).c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"extras", "drag"})
    ->ArgsProduct({{0, 1000, 3000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
