/*
 * Drives ItemDragCarrier with scripted pointer input, through a small level component that stands
 * in for a real one. Queued events are read on each tick, and the level's late update turns them
 * into press, hold and release calls on the carrier, choosing between drop and sendHome. The tests
 * then read the carrier, the tools and the level's counters. Events are scheduled by frame number,
 * so they must be queued before the tick for that frame runs.
 */
#include "puzzles/draw_move_erase/item_drag_carrier.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/log.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/core/trace.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// A level of one kind with one drop point: carries the tool under the finger
// and, on release, drops a right-kind tool near the point where it is and
// sends every other one home.
class DropLevel : public engine::Component {
public:
    ItemDragCarrier carrier;
    LevelType levelKind = LevelType::Erase;
    Vec2 target{0, 4};
    float radiusCorrect = 1;
    int wrongTools = 0;
    int drops = 0;
    // Where the carried item was at the end of each held frame's late update.
    std::vector<Vec3> carried;

protected:
    // The order matters: a press is handled before the hold, so a tool picked up this frame is
    // also moved and recorded this frame. The release comes last and uses the position left by the
    // last hold.
    void lateUpdate() override {
        const engine::Input& input = *engine().service<engine::Input>();
        auto world = ItemDragCarrier::pointerWorld(engine());
        ASSERT_TRUE(world);
        if (input.pointerWentDown()) carrier.press(engine(), *world);
        if (input.pointerHeld()) {
            carrier.hold(*world);
            if (ItemDrag* item = carrier.current()) carried.push_back(item->transform().position());
        }
        if (input.pointerWentUp()) {
            ItemDrag* item = carrier.current();
            // With nothing carried there is still a press to finish, for example one that began
            // over the UI and was being ignored.
            if (!item) {
                carrier.letGo();
            } else if (!item->isToolFor(levelKind)) {
                // The kind is tested before the distance, so a wrong tool counts as a mistake and
                // goes home even when released right on the target.
                ++wrongTools;
                carrier.sendHome();
            } else if (Vec2::distance(item->transform().position().xy(), target) < radiusCorrect) {
                // The distance is taken from the tool, not from the finger, and the comparison is
                // strict: a tool exactly radiusCorrect away goes home.
                ++drops;
                carrier.drop();
            } else {
                carrier.sendHome();
            }
        }
    }
};

class ItemDragCarrierTest : public ::testing::Test {
protected:
    ItemDragCarrierTest() {
        // With an orthographic half-height of 8, the 1920 pixels span 16 units, or 120 pixels per
        // unit, and the width spans 9. World points from x -4.5 to 4.5 are therefore on screen.
        engine::Screen::of(engine).setSize(1080, 1920);
        auto& cam = engine.createObject("Main Camera");
        cam.setTag(engine::Camera::kMainTag);
        cam.transform().setLocalPosition({0, 0, -10});
        camera = cam.addComponent<engine::Camera>();
        camera->setOrthographicSize(8);
        engine::Input::install(engine).addBackend(input);

        eraser = tool("Eraser", {-3, -5, 0}, LevelType::Erase);
        pencil = tool("Pencil", {3, -5, 0}, LevelType::Draw);
        level = engine.createObject("Level").addComponent<DropLevel>();
        // One tick passes before a test queues input, so tests take their starting frame from
        // frameCount() rather than assuming 0.
        engine.tick();
    }

    ItemDrag* tool(const char* name, Vec3 at, LevelType kind) {
        auto& o = engine.createObject(name);
        o.transform().setLocalPosition(at);
        auto* box = o.addComponent<engine::BoxCollider2D>();
        auto* item = o.addComponent<ItemDrag>();
        item->collider = box;
        item->levelType = kind;
        return item;
    }
    // Turns a world point into the pixel position that pointer events carry, so the tests can be
    // written in world units.
    Vec2 screen(Vec2 world) const { return camera->worldToScreen(Vec3(world)).xy(); }
    // Presses at one world point, moves to another over `frames` frames, lifts
    // there a frame later, then runs until the pops have settled.
    void drag(Vec2 from, Vec2 to, int frames = 10) {
        const std::int64_t f = engine.frameCount();
        input->push(f, engine::InputEvent::pointerDown(screen(from)));
        for (int i = 1; i <= frames; ++i)
            input->push(f + i, engine::InputEvent::pointerMove(
                                   screen(Vec2::lerp(from, to, static_cast<float>(i) / frames))));
        input->push(f + frames + 1, engine::InputEvent::pointerUp(screen(to)));
        // With the default 10 frames the release falls on the twelfth tick of 40, which leaves 28
        // ticks for the animations to finish.
        for (int i = 0; i < frames + 30; ++i) engine.tick();
    }
    static void expectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }

    engine::Engine engine;
    // Shared with the engine's input service, so that tests can go on queueing events after the
    // backend is installed.
    std::shared_ptr<engine::ScriptedInput> input = std::make_shared<engine::ScriptedInput>();
    engine::Camera* camera = nullptr;
    ItemDrag* eraser = nullptr;
    ItemDrag* pencil = nullptr;
    DropLevel* level = nullptr;
};

// The release frame adds no position, so 8 frames of dragging give 8 entries although 9 ticks run.
// Entry 4 is halfway: the finger is at (-0.5, -2) and the tool 0.25 above it, at (-0.5, -1.75, 0).
TEST_F(ItemDragCarrierTest, TheCarriedToolFollowsThePointerAtTheOffset) {
    const Vec2 from{-3, -5}, to{2, 1};
    const int frames = 8;
    input->drag(engine.frameCount(), screen(from), screen(to), frames);
    for (int i = 0; i <= frames; ++i) engine.tick();
    // One position per frame the finger was held, along the straight line.
    ASSERT_EQ(level->carried.size(), static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        Vec2 finger = Vec2::lerp(from, to, static_cast<float>(i) / frames);
        expectNear(level->carried[i], Vec3(finger.x, finger.y + 0.25f, 0));
    }
}

// The finger lifts at y 3.9 and the tool hangs 0.25 higher, at 4.15, which is 0.15 from the target
// at (0, 4) and inside the radius of 1.
TEST_F(ItemDragCarrierTest, ARightToolDroppedOnTheTargetStaysThere) {
    drag({-3, -5}, {0, 3.9f});
    EXPECT_EQ(level->drops, 1);
    expectNear(eraser->transform().position(), {0, 4.15f, 0});
    EXPECT_TRUE(eraser->isSelect);
    EXPECT_TRUE(eraser->collider->enabled());
    expectNear(eraser->transform().localScale(), eraser->initScale);
    EXPECT_EQ(level->carrier.current(), nullptr);
}

TEST_F(ItemDragCarrierTest, ARightToolDroppedElsewhereGoesHome) {
    drag({-3, -5}, {4, 0});
    EXPECT_EQ(level->drops, 0);
    expectNear(eraser->transform().position(), eraser->initPos);
    EXPECT_FALSE(eraser->isSelect);
    EXPECT_TRUE(eraser->collider->enabled());
}

TEST_F(ItemDragCarrierTest, AToolOfTheWrongKindGoesHomeEvenOnTheTarget) {
    // The same release point as for the accepted eraser, so only the pencil's kind can be what
    // sends it home.
    drag({3, -5}, {0, 3.9f});
    EXPECT_EQ(level->wrongTools, 1);
    EXPECT_EQ(level->drops, 0);
    expectNear(pencil->transform().position(), pencil->initPos);
    expectNear(eraser->transform().position(), eraser->initPos);
}

TEST_F(ItemDragCarrierTest, APressThatBeginsOverTheUiIsIgnoredUntilItEnds) {
    bool overUi = true;
    // The lambda captures overUi by reference, so changing the variable later changes the
    // carrier's answer in the middle of the press.
    level->carrier.pointerOverUi = [&] { return overUi; };
    input->push(engine.frameCount(), engine::InputEvent::pointerDown(screen({-3, -5})));
    engine.tick();
    EXPECT_TRUE(level->carrier.ignoringPress());
    // Leaving the UI mid-press changes nothing.
    overUi = false;
    input->push(engine.frameCount(), engine::InputEvent::pointerMove(screen({0, 0})));
    input->push(engine.frameCount() + 1, engine::InputEvent::pointerUp(screen({0, 0})));
    for (int i = 0; i < 20; ++i) engine.tick();
    EXPECT_FALSE(eraser->isSelect);
    EXPECT_TRUE(level->carried.empty());
    expectNear(eraser->transform().position(), eraser->initPos);
    EXPECT_FALSE(level->carrier.ignoringPress());
    // The next press, off the UI, picks the tool up.
    drag({-3, -5}, {0, 3.9f});
    EXPECT_EQ(level->drops, 1);
}

TEST_F(ItemDragCarrierTest, APressOnNothingCarriesNothing) {
    drag({0, -1}, {0, 3.9f});
    EXPECT_TRUE(level->carried.empty());
    EXPECT_EQ(level->drops + level->wrongTools, 0);
}

TEST_F(ItemDragCarrierTest, AToolDestroyedWhileCarriedIsForgotten) {
    input->drag(engine.frameCount(), screen({-3, -5}), screen({0, 0}), 10);
    for (int i = 0; i < 3; ++i) engine.tick();
    ASSERT_EQ(level->carrier.current(), eraser);
    engine.destroy(eraser->gameObject());
    // The queued drag still has moves and a release to come, so the hold and release code runs
    // with the carried tool gone.
    for (int i = 0; i < 20; ++i) engine.tick();
    EXPECT_EQ(level->carrier.current(), nullptr);
}

TEST_F(ItemDragCarrierTest, AScriptedDragInWorldUnitsDropsTheTool) {
    engine::setConsoleLogging(false);
    engine::Trace trace;
    trace.attach(&engine);
    std::string error;
    auto script = engine::parseScript(nlohmann::json::parse(R"([
        {"down": [-3, -5]},
        {"move": [-1.5, -0.5]},
        {"move": [0, 3.9]},
        {"wait": 0.1},
        {"up": [0, 3.9]},
        {"wait": 0.5}
    ])"),
                                      "drop.json", error);
    // The script is dereferenced on the next line, so a parse failure has to end the test here.
    ASSERT_TRUE(script) << error;
    engine::ScriptRunner runner(engine, *script, trace);
    // The cap of 120 ticks keeps a script that never finishes from hanging the test.
    for (int i = 0; i < 120 && !runner.finished(); ++i) engine.tick();
    engine::setConsoleLogging(true);
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed()) << runner.error();
    EXPECT_EQ(level->drops, 1);
    expectNear(eraser->transform().position(), {0, 4.15f, 0});
}

}  // namespace
