/*
 * Feeds scripted pointer and key events to the engine's input service and checks what a frame's
 * queries then report. Events are queued against frame numbers, a tick delivers those that are
 * due, and the state it leaves can be read until the next tick. Several tests put more than one
 * event into a frame, since down, held and up are separate answers that may be true together. The
 * last tests compare two identical runs and map keys to names and back.
 */
#include "platform/engine/input/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

using engine::Engine;
using engine::Input;
using engine::InputEvent;
using engine::Key;
using engine::ScriptedInput;
using engine::Vec2;

namespace {

class InputTest : public testing::Test {
protected:
    // The engine is declared first and so exists before install uses it. The fixture shares
    // ownership of the script with the input service, so tests can go on pushing events after it
    // is added.
    InputTest() : input(Input::install(engine)), script(std::make_shared<ScriptedInput>()) {
        input.addBackend(script);
    }
    // What game code would see in the frame just run.
    struct Seen {
        bool down, held, up;
        Vec2 position, delta;
    };
    // Runs one frame and copies its state, so a result stays comparable after later ticks.
    Seen tick() {
        engine.tick();
        return {input.pointerWentDown(), input.pointerHeld(), input.pointerWentUp(),
                input.pointerPosition(), input.pointerDelta()};
    }
    Engine engine;
    Input& input;
    std::shared_ptr<ScriptedInput> script;
};

// The trace label names the failing frame, as the lines reported are the same for each caller.
void expectSeen(const char* what, bool down, bool held, bool up, Vec2 pos, Vec2 delta, bool gotDown,
                bool gotHeld, bool gotUp, Vec2 gotPos, Vec2 gotDelta) {
    SCOPED_TRACE(what);
    EXPECT_EQ(gotDown, down);
    EXPECT_EQ(gotHeld, held);
    EXPECT_EQ(gotUp, up);
    EXPECT_EQ(gotPos, pos);
    EXPECT_EQ(gotDelta, delta);
}

TEST_F(InputTest, InstallIsIdempotentAndEmptyFramesAreQuiet) {
    // Installing again returns the service that is already there, so callers need not know who
    // came first.
    EXPECT_EQ(&Input::install(engine), &input);
    EXPECT_EQ(engine.service<Input>(), &input);
    Seen s = tick();
    EXPECT_FALSE(s.down || s.held || s.up);
    EXPECT_TRUE(input.frameEvents().empty());
}

TEST_F(InputTest, PressHoldAndReleaseAcrossFrames) {
    script->push(1, InputEvent::pointerDown({100, 200}));
    script->push(2, InputEvent::pointerMove({110, 200}));
    script->push(2, InputEvent::pointerMove({130, 190}));
    script->push(4, InputEvent::pointerUp({140, 190}));
    struct Row {
        const char* what;
        bool down, held, up;
        Vec2 pos, delta;
    };
    // Frame 2 adds both moves: from (100, 200) to (130, 190) is (30, -10). In frame 4 the release
    // carries its own position, so it still counts as travel although the pointer is no longer
    // held.
    const std::vector<Row> rows = {
        {"frame 0: nothing yet", false, false, false, {0, 0}, {0, 0}},
        {"frame 1: went down", true, true, false, {100, 200}, {0, 0}},
        {"frame 2: two moves add up", false, true, false, {130, 190}, {30, -10}},
        {"frame 3: held still", false, true, false, {130, 190}, {0, 0}},
        {"frame 4: lifted a little further on", false, false, true, {140, 190}, {10, 0}},
        {"frame 5: idle", false, false, false, {140, 190}, {0, 0}},
    };
    for (const Row& r : rows) {
        Seen s = tick();
        expectSeen(r.what, r.down, r.held, r.up, r.pos, r.delta, s.down, s.held, s.up, s.position,
                   s.delta);
    }
    // The press position outlasts the release and the idle frame after it.
    EXPECT_EQ(input.pressPosition(), (Vec2{100, 200}));
}

TEST_F(InputTest, DownAndUpBetweenTwoFramesIsATap) {
    script->tap(0, {50, 60});
    Seen s = tick();
    // Down and up are both reported so that a fast tap is not missed, while held describes the end
    // of the frame and is false.
    expectSeen("tap frame", true, false, true, {50, 60}, {0, 0}, s.down, s.held, s.up, s.position,
               s.delta);
    s = tick();
    expectSeen("after", false, false, false, {50, 60}, {0, 0}, s.down, s.held, s.up, s.position,
               s.delta);
}

TEST_F(InputTest, ReleaseAndPressAgainInOneFrame) {
    script->push(0, InputEvent::pointerDown({10, 10}));
    script->push(1, InputEvent::pointerUp({10, 10}));
    script->push(1, InputEvent::pointerDown({300, 300}));
    tick();
    Seen s = tick();
    // All three are true: the old press ended, a new one began and it is still down. The jump from
    // (10, 10) to (300, 300) is not counted as movement.
    expectSeen("up then down", true, true, true, {300, 300}, {0, 0}, s.down, s.held, s.up,
               s.position, s.delta);
    EXPECT_EQ(input.pressPosition(), (Vec2{300, 300}));
}

TEST_F(InputTest, LandingSomewhereNewIsNotTravel) {
    script->push(0, InputEvent::pointerMove({500, 500}));  // mouse hover counts as travel
    script->push(1, InputEvent::pointerDown({100, 100}));
    script->push(1, InputEvent::pointerMove({104, 103}));
    Seen s = tick();
    // The pointer starts at (0, 0), so the whole hover distance appears as the delta.
    EXPECT_EQ(s.delta, (Vec2{500, 500}));
    s = tick();
    // Landing at (100, 100) restarts the measurement, so only the move of (4, 3) after it counts
    // and not the jump from (500, 500).
    EXPECT_EQ(s.delta, (Vec2{4, 3}));
    EXPECT_EQ(s.position, (Vec2{104, 103}));
}

TEST_F(InputTest, OnlyTheFirstFingerCounts) {
    script->push(0, InputEvent::pointerDown({100, 100}, 0));
    script->push(1, InputEvent::pointerDown({900, 900}, 1));  // second finger
    script->push(1, InputEvent::pointerMove({910, 900}, 1));
    script->push(2, InputEvent::pointerUp({100, 100}, 0));
    script->push(3, InputEvent::pointerMove({920, 900}, 1));  // still the ignored finger
    script->push(3, InputEvent::pointerUp({920, 900}, 1));
    script->push(4, InputEvent::pointerDown({700, 700}, 1));  // a new touch of it leads
    Seen s = tick();
    EXPECT_TRUE(s.down);
    s = tick();
    expectSeen("second finger lands and moves", false, true, false, {100, 100}, {0, 0}, s.down,
               s.held, s.up, s.position, s.delta);
    s = tick();
    EXPECT_TRUE(s.up);
    s = tick();
    // A finger that landed while another was leading stays ignored for that whole touch, even once
    // the leader has lifted.
    expectSeen("second finger after the first lifted", false, false, false, {100, 100}, {0, 0},
               s.down, s.held, s.up, s.position, s.delta);
    // The ignored finger's move and release are filtered out before the event list, so users of
    // the list agree with the pointer state.
    EXPECT_TRUE(input.frameEvents().empty());
    // The same finger id is accepted now because this is a new touch with no other leading.
    s = tick();
    expectSeen("fresh touch", true, true, false, {700, 700}, {0, 0}, s.down, s.held, s.up,
               s.position, s.delta);
}

TEST_F(InputTest, KeysHaveDownHeldAndUp) {
    script->keyPress(0, Key::Escape);
    script->push(1, InputEvent::keyDown(Key::C));
    script->push(2, InputEvent::keyDown(Key::C));  // auto-repeat
    script->push(3, InputEvent::keyUp(Key::C));
    script->push(3, InputEvent::keyUp(Key::Escape));  // never pressed since
    tick();
    // A press and release within one frame reports both edges but leaves the key not held, like a
    // pointer tap.
    EXPECT_TRUE(input.keyWentDown(Key::Escape));
    EXPECT_TRUE(input.keyWentUp(Key::Escape));
    EXPECT_FALSE(input.keyHeld(Key::Escape));
    tick();
    EXPECT_FALSE(input.keyWentUp(Key::Escape));
    EXPECT_TRUE(input.keyWentDown(Key::C));
    EXPECT_TRUE(input.keyHeld(Key::C));
    tick();
    // The repeated key-down changes nothing, because the key is already held.
    EXPECT_FALSE(input.keyWentDown(Key::C));
    EXPECT_TRUE(input.keyHeld(Key::C));
    tick();
    EXPECT_TRUE(input.keyWentUp(Key::C));
    EXPECT_FALSE(input.keyHeld(Key::C));
    EXPECT_FALSE(input.keyWentUp(Key::Escape));
    // Two releases were sent, but the one for Escape had no press before it and was dropped,
    // leaving the release of C.
    EXPECT_EQ(input.frameEvents().size(), 1u);
    EXPECT_FALSE(input.keyHeld(Key::Unknown));
    // A value outside the enumeration must answer false and not index past the key table.
    EXPECT_FALSE(input.keyHeld(static_cast<Key>(9999)));
}

TEST_F(InputTest, EventsPostedDuringTheFrameWaitForTheNext) {
    input.updated.subscribe([&] {
        // The frame check posts the press just once; without it a new one would be queued on each
        // update.
        if (engine.frameCount() == 0) input.post(InputEvent::pointerDown({1, 2}));
    });
    Seen s = tick();
    EXPECT_FALSE(s.down);
    s = tick();
    EXPECT_TRUE(s.down);
}

TEST_F(InputTest, LateScriptEventsAreDeliveredNotLost) {
    tick();
    tick();
    // Frame 0 has already passed after two ticks, so the event is overdue and goes out with the
    // next tick.
    script->push(0, InputEvent::pointerDown({5, 5}));
    EXPECT_EQ(script->pending(), 1u);
    Seen s = tick();
    EXPECT_TRUE(s.down);
    EXPECT_EQ(script->pending(), 0u);
}

TEST_F(InputTest, DragMovesOnceAFrameAndLiftsAtTheEnd) {
    script->drag(0, {0, 0}, {300, 0}, 3);
    std::vector<float> xs;
    bool lifted = false;
    for (int f = 0; f < 4; ++f) {
        Seen s = tick();
        xs.push_back(s.position.x);
        // Overwritten on each pass, so it ends up with the value from the last frame.
        lifted = s.up;
    }
    // Three steps from 0 to 300 advance 100 a frame after the landing frame, and the release
    // shares the frame that reaches 300.
    EXPECT_EQ(xs, (std::vector<float>{0, 100, 200, 300}));
    EXPECT_TRUE(lifted);
}

TEST(InputDeterminismTest, SameScriptSameFrames) {
    // Builds its own engine, service and script on each call, so nothing carries over from the
    // first run to the second.
    auto run = [] {
        Engine engine;
        Input& input = Input::install(engine);
        auto script = std::make_shared<ScriptedInput>();
        input.addBackend(script);
        script->drag(2, {10, 10}, {200, 400}, 7);
        script->tap(5, {300, 300}, 1);
        script->keyPress(6, Key::C);
        script->tap(12, {40, 40});
        std::ostringstream trace;
        // Runs past frame 12, where the last scripted event falls, so the trace also holds the
        // quiet frames after it.
        for (int f = 0; f < 15; ++f) {
            engine.tick();
            trace << f << ':' << input.pointerWentDown() << input.pointerHeld()
                  << input.pointerWentUp() << ' ' << input.pointerPosition().x << ','
                  << input.pointerPosition().y << ' ' << input.pointerDelta().x << ','
                  << input.pointerDelta().y << ' ' << input.keyWentDown(Key::C) << '\n';
        }
        return trace.str();
    };
    EXPECT_EQ(run(), run());
}

TEST(KeyNameTest, NamesRoundTrip) {
    // Relies on the key values being contiguous up to Count. The round trip also fails if two keys
    // share a name, since one of them would come back as the other.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(engine::keyFromName(engine::keyName(k)), k) << engine::keyName(k);
    }
    EXPECT_EQ(engine::keyFromName("Escape"), Key::Escape);
    EXPECT_EQ(engine::keyFromName("C"), Key::C);
    // A name that matches no key gives an empty optional and not a placeholder key.
    EXPECT_EQ(engine::keyFromName("unknown"), std::nullopt);
    EXPECT_EQ(engine::keyFromName("f13"), std::nullopt);
    EXPECT_EQ(engine::keyFromName(""), std::nullopt);
}

}  // namespace
