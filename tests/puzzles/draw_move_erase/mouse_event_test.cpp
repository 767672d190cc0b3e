/*
 * Sends scripted taps through the input service and the pointer dispatcher to a MouseEvent, and
 * checks that its onMouseDown callbacks run in the order they were added. The screen size and the
 * tagged main camera are set up first, because each world point is turned into pixels through
 * them.
 */
#include "puzzles/draw_move_erase/mouse_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/pointer_dispatch.h"

namespace {

TEST(MouseEvent, APressOnTheColliderRunsTheCallbacksInOrder) {
    engine::Engine engine;
    engine::Screen::of(engine).setSize(1080, 1920);
    auto& cam = engine.createObject("Main Camera");
    cam.setTag(engine::Camera::kMainTag);
    cam.transform().setLocalPosition({0, 0, -10});
    auto* camera = cam.addComponent<engine::Camera>();
    auto input = std::make_shared<engine::ScriptedInput>();
    engine::Input::install(engine).addBackend(input);
    engine::PointerDispatcher::install(engine);

    auto& button = engine.createObject("Lid");
    button.transform().setLocalPosition({1, 1, 0});
    button.addComponent<engine::BoxCollider2D>();
    auto* relay = button.addComponent<MouseEvent>();
    std::vector<std::string> calls;
    relay->onMouseDown.add([&] { calls.push_back("first"); });
    relay->onMouseDown.add([&] { calls.push_back("second"); });

    auto screen = [&](engine::Vec2 world) {
        return camera->worldToScreen(engine::Vec3(world)).xy();
    };
    // Stamped with the frame that the next tick() runs, so that tick delivers it.
    input->tap(engine.frameCount(), screen({3, 3}));  // beside it
    engine.tick();
    EXPECT_TRUE(calls.empty());
    // Only 0.2 and 0.1 units off the collider's centre at (1, 1).
    input->tap(engine.frameCount(), screen({1.2f, 0.9f}));
    engine.tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
