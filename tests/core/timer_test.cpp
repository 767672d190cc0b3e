/*
 * Tests Timer's deferred calls by advancing the engine frame by frame and comparing the
 * "name@frame" strings that the actions record. DelayedCall hands actions to a TimerComponent,
 * found in the scene or created on demand, which runs the due ones in its update and switches
 * itself off when none are left. Frames count from 0, and in these tests a delay of 0.25 s falls
 * due at frame 1 and 0.5 s at frame 2.
 */
#include "core/timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/timer_component.h"
#include "core_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using core_testing::CoreTest;

class TimerTest : public CoreTest {
protected:
    TimerTest() { Timer::OnLoad(); }
    // Notes "<name>@<frame>" when it runs.
    std::function<void()> note(const std::string& name) {
        // The name is captured by copy because the action outlives this call. The frame number is
        // read when the action runs, not when it is requested.
        return [this, name] { ran.push_back(name + "@" + std::to_string(engine.frameCount())); };
    }
    std::vector<std::string> ran;
};

TEST_F(TimerTest, RunsOnceAfterTheDelayInRealTime) {
    engine.time().setTimeScale(0);  // deferred calls ignore the time scale
    Timer::DelayedCall(0.5f, note("a"));
    TimerComponent* timer = Timer::Current();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->gameObject().name(), "Timer");
    EXPECT_EQ(timer->gameObject().scene(), &engine.persistentScene());
    run(6);
    // Six frames pass but there is one entry, so the call was not repeated.
    EXPECT_THAT(ran, ElementsAre("a@2"));
}

TEST_F(TimerTest, EqualDueTimesRunInRequestOrder) {
    Timer::DelayedCall(0.5f, note("first"));
    Timer::DelayedCall(0.25f, note("early"));
    Timer::DelayedCall(0.5f, note("second"));
    run(4);
    // The shorter delay goes first although it was requested second; the two equal ones keep their
    // order of request.
    EXPECT_THAT(ran, ElementsAre("early@1", "first@2", "second@2"));
}

TEST_F(TimerTest, ZeroDelayRunsAtTheNextTimerUpdateNotAtOnce) {
    Timer::AtEndOfFrame(note("a"));
    EXPECT_THAT(ran, IsEmpty());
    run(1);
    // Requested before the first tick, so the next update is that of frame 0.
    EXPECT_THAT(ran, ElementsAre("a@0"));
}

TEST_F(TimerTest, CallsAddedByAnActionWaitForTheNextFrame) {
    Timer::DelayedCall(0, [this] {
        // The note is made and called on the spot, so "outer" is recorded before the inner call is
        // queued.
        note("outer")();
        Timer::DelayedCall(0, note("inner"));
    });
    run(3);
    // The inner call has no delay left to wait for, yet it is held back to frame 1. An action that
    // keeps requeueing itself therefore cannot trap the update in an endless loop.
    EXPECT_THAT(ran, ElementsAre("outer@0", "inner@1"));
}

TEST_F(TimerTest, ThrowingActionIsRemovedAndTheRestRunNextFrame) {
    Timer::DelayedCall(0, note("a"));
    Timer::DelayedCall(0, [] { throw std::runtime_error("broken call"); });
    Timer::DelayedCall(0, note("c"));
    run(1);
    // The exception ends this frame's pass, so "c" does not run although it is due.
    EXPECT_THAT(ran, ElementsAre("a@0"));
    EXPECT_THAT(textsAt(engine::LogLevel::Error),
                ElementsAre("Timer: delayed call failed: broken call"));
    // The one left is "c": the failed call was removed and will not throw again next frame.
    EXPECT_EQ(Timer::Current()->delayedActions().size(), 1u);
    run(2);
    EXPECT_THAT(ran, ElementsAre("a@0", "c@1"));
}

TEST_F(TimerTest, ComponentSwitchesItselfOffWhenIdle) {
    Timer::DelayedCall(0.25f, note("a"));
    TimerComponent* timer = Timer::Current();
    EXPECT_TRUE(timer->enabled());
    run(2);
    EXPECT_FALSE(timer->enabled());
    EXPECT_TRUE(timer->delayedActions().empty());
    Timer::DelayedCall(0, note("b"));
    // A new request has to switch the idle component back on, or its update would never reach the
    // call.
    EXPECT_TRUE(timer->enabled());
    EXPECT_EQ(Timer::Current(), timer);  // the same object serves every call
    run(1);
    // The first run covered frames 0 and 1, so "b", requested between frames, runs at frame 2.
    EXPECT_THAT(ran, ElementsAre("a@1", "b@2"));
}

TEST_F(TimerTest, UsesATimerAlreadyInTheScene) {
    TimerComponent* placed = engine.createObject("Clock").addComponent<TimerComponent>();
    Timer::DelayedCall(0, note("a"));
    EXPECT_EQ(Timer::Current(), placed);
    // No object named Timer appears, because the component on Clock was adopted.
    EXPECT_EQ(engine.findObject("Timer"), nullptr);
}

TEST_F(TimerTest, DroppedWhileQuitting) {
    EXPECT_FALSE(Timer::IsQuitting());
    // Raising only the event sets the flag while the engine can still tick, so the later run shows
    // that the call was dropped and not merely left waiting.
    engine.quitting.invoke();
    EXPECT_TRUE(Timer::IsQuitting());
    Timer::DelayedCall(0, note("late"));
    EXPECT_EQ(Timer::Current(), nullptr);
    EXPECT_EQ(engine.findObject("Timer"), nullptr);
    run(2);
    EXPECT_THAT(ran, IsEmpty());
}

TEST_F(TimerTest, DroppedOnceNothingPlays) {
    engine.quit();
    Timer::DelayedCall(0, note("late"));
    EXPECT_EQ(Timer::Current(), nullptr);
}

TEST(TimerRuns, QuittingFlagBelongsToItsRun) {
    // There is no fixture here and the logging switch is global, so it is turned back on at the
    // end.
    engine::setConsoleLogging(false);
    {
        engine::Engine first;
        Timer::OnLoad();
        first.quit();
        EXPECT_TRUE(Timer::IsQuitting());
    }
    engine::Engine second;
    // The first engine is gone by now, and the flag reads clear for the new one without another
    // OnLoad.
    EXPECT_FALSE(Timer::IsQuitting());
    bool ran = false;
    Timer::DelayedCall(0, [&] { ran = true; });
    second.tick();
    EXPECT_TRUE(ran);
    engine::setConsoleLogging(true);
}

}  // namespace
