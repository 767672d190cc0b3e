/*
 * Checks when coroutines started on a component resume, and what ends them. Each test starts a
 * routine through the host component, ticks the engine a known number of frames and reads back
 * counters or frame numbers that the routine wrote through references. The first step runs inside
 * startRoutine, before any tick, and later steps run during ticks, so expected counts are one
 * higher than the number of ticks. The closing tests cover deferred calls and scaled against
 * unscaled time.
 */
#include "platform/engine/core/routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using engine::Engine;
using engine::Routine;

namespace {

// Records the frame on which each step of a routine ran.
struct StepLog {
    std::vector<std::int64_t> frames;
};

class Host : public engine::Component {};

class RoutineTest : public testing::Test {
protected:
    RoutineTest() { engine::setConsoleLogging(false); }
    // The switch is a free function and not part of the engine, so it must be turned back on for
    // tests that run later in the same process.
    ~RoutineTest() override { engine::setConsoleLogging(true); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.tick();
    }
    std::int64_t frame() const { return engine.frameCount(); }
    Engine engine;
    // Declared after engine because members are initialised in declaration order and this one uses
    // it.
    Host* host = engine.createObject("Host").addComponent<Host>();
};

// Records n + 1 frames: one before each wait and one after the last. The engine and log are held
// by reference and must outlive the routine.
Routine waitFrames(Engine& e, StepLog& log, int n) {
    for (int i = 0; i < n; ++i) {
        log.frames.push_back(e.frameCount());
        co_await engine::WaitFrame{};
    }
    log.frames.push_back(e.frameCount());
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
    StepLog log;
    host->startRoutine(waitFrames(engine, log, 3));
    ASSERT_EQ(log.frames.size(), 1u);
    run(5);
    // The first 0 is recorded before any tick and the second during the first tick, which is
    // itself frame 0. Two of the five ticks are spare, to show that nothing runs after the end.
    EXPECT_EQ(log.frames, (std::vector<std::int64_t>{0, 0, 1, 2}));
}

struct TimedCase {
    const char* name;
    bool realtime;
    float seconds;
    float timeScale;
    int expectedFrame;  // frame count when the step after the wait ran; -1: never within 200
};

class TimedWaitTest : public RoutineTest, public testing::WithParamInterface<TimedCase> {};

// resumedAt is written only once the wait is over, so the caller's -1 survives when the routine
// never resumes.
Routine timed(Engine& e, bool realtime, float seconds, std::int64_t& resumedAt) {
    if (realtime) co_await engine::WaitRealtime{seconds};
    else co_await engine::WaitSeconds{seconds};
    resumedAt = e.frameCount();
}

TEST_P(TimedWaitTest, ResumesOnTheRightFrame) {
    const auto& c = GetParam();
    engine.time().setTimeScale(c.timeScale);
    run(1);  // frame 0 covers no time; from here each frame is 1/60 s
    std::int64_t resumedAt = -1;
    host->startRoutine(timed(engine, c.realtime, c.seconds, resumedAt));
    run(200);
    // The wait begins with the frame count at 1, so 30 ticks cover frames 1 to 30 and the step
    // lands on 30. At half speed each tick adds 1/120 s, hence 60.
    EXPECT_EQ(resumedAt, c.expectedFrame) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TimedWaitTest,
    testing::Values(
        // Started after frame 0; 0.5 s at 1/60 s per frame is 30 frames later.
        TimedCase{"scaled", false, 0.5f, 1.0f, 30},
        TimedCase{"realtime", true, 0.5f, 1.0f, 30},
        TimedCase{"scaled at half speed", false, 0.5f, 0.5f, 60},
        TimedCase{"scaled paused", false, 0.5f, 0.0f, -1},
        TimedCase{"realtime ignores pause", true, 0.5f, 0.0f, 30},
        TimedCase{"zero waits a frame", false, 0.0f, 1.0f, 1}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold only letters, digits and underscores, so "scaled paused" becomes
        // "scaled_paused".
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

Routine untilFlag(const bool& flag, bool& done) {
    co_await engine::WaitUntil{[&flag] { return flag; }};
    done = true;
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool flag = false, done = false;
    host->startRoutine(untilFlag(flag, done));
    run(3);
    EXPECT_FALSE(done);
    flag = true;
    run(1);
    EXPECT_TRUE(done);
}

struct FakeOp : engine::AsyncOperation {
    bool done = false;
    bool isDone() const override { return done; }
};

// The shared pointer is taken by value so that the coroutine frame keeps the operation alive while
// it is suspended.
Routine awaitOp(std::shared_ptr<FakeOp> op, bool& resumed) {
    co_await op;
    resumed = true;
}

TEST_F(RoutineTest, AwaitsAsyncOperation) {
    auto op = std::make_shared<FakeOp>();
    bool resumed = false;
    host->startRoutine(awaitOp(op, resumed));
    run(2);
    EXPECT_FALSE(resumed);
    op->done = true;
    run(1);
    EXPECT_TRUE(resumed);
}

Routine child(StepLog& log, Engine& e) {
    log.frames.push_back(e.frameCount());
    co_await engine::WaitFrame{};
    log.frames.push_back(e.frameCount());
}

// The added 100 tells the parent's entries from the child's in the shared log.
Routine parent(StepLog& log, Engine& e) {
    co_await child(log, e);
    log.frames.push_back(100 + e.frameCount());  // resumes the moment the child ends
    co_await child(log, e);
    log.frames.push_back(100 + e.frameCount());
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenDone) {
    StepLog log;
    host->startRoutine(parent(log, engine));
    run(4);
    // The first tick finishes one child, resumes the parent and starts the next child, all on
    // frame 0: 0, 100, 0. The second tick gives 1 and 101.
    EXPECT_EQ(log.frames, (std::vector<std::int64_t>{0, 0, 100, 0, 1, 101}));
}

Routine forever(int& steps) {
    while (true) {
        ++steps;
        co_await engine::WaitFrame{};
    }
}

TEST_F(RoutineTest, StopsWhenOwnerDestroyed) {
    int steps = 0;
    host->startRoutine(forever(steps));
    run(2);
    EXPECT_EQ(steps, 3);
    engine.destroy(host->gameObject());
    run(3);
    // The owner is only marked at this point, yet its routine gets no further step, not even in
    // the tick that tears it down.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StopByHandleAndStaleHandle) {
    int steps = 0;
    auto id = host->startRoutine(forever(steps));
    EXPECT_TRUE(engine.routines().isRunning(id));
    host->stopRoutine(id);
    EXPECT_FALSE(engine.routines().isRunning(id));
    // The slot is reused; the old handle must not reach the new routine.
    int other = 0;
    auto id2 = host->startRoutine(forever(other));
    host->stopRoutine(id);
    EXPECT_TRUE(engine.routines().isRunning(id2));
    run(1);
    EXPECT_EQ(other, 2);
}

Routine stopsItself(engine::Component& owner, int& steps) {
    ++steps;
    co_await engine::WaitFrame{};
    ++steps;
    // Control returns here after the routine has been stopped and runs on to the next wait, so its
    // frame must stay alive until this step suspends.
    owner.gameObject().setActive(false);  // stops this routine mid-step
    co_await engine::WaitFrame{};
    ++steps;
}

TEST_F(RoutineTest, DeactivatingOwnObjectMidStepIsSafe) {
    int steps = 0;
    host->startRoutine(stopsItself(*host, steps));
    run(3);
    EXPECT_EQ(steps, 2);
}

Routine throws() {
    // Waiting first makes the exception surface during a tick and not inside startRoutine.
    co_await engine::WaitFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionEndsRoutineWithLoggedError) {
    std::vector<std::string> errors;
    auto sink = engine::addLogSink([&](engine::LogLevel l, const std::string& t) {
        if (l == engine::LogLevel::Error) errors.push_back(t);
    });
    host->startRoutine(throws());
    run(2);
    // Removed before the assertions, since a failed ASSERT leaves the test at once and the sink
    // refers to a local vector.
    engine::removeLogSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, DeferredCallsRunInRequestOrderAfterUpdates) {
    std::vector<int> order;
    engine.callDeferred([&] { order.push_back(1); });
    engine.callDeferred([&] {
        order.push_back(2);
        engine.callDeferred([&] { order.push_back(4); });  // next frame
    });
    engine.callDeferred([&] { order.push_back(3); });
    run(1);
    // The call requested while the queue was running is not picked up in the same pass, so 4 is
    // still absent.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    run(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(TimeTest, TimeScaleStopsScaledTimeOnly) {
    Engine engine;
    engine.tick();
    engine.time().setTimeScale(0);
    for (int i = 0; i < 60; ++i) engine.tick();
    EXPECT_FLOAT_EQ(engine.time().time(), 0.0f);
    // The first tick covers no time; the 60 after it add 1/60 s each to unscaled time.
    EXPECT_NEAR(engine.time().unscaledTime(), 1.0f, 1e-4);
    EXPECT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_NEAR(engine.time().unscaledDeltaTime(), 1.0f / 60, 1e-6);
    engine.time().setTimeScale(2);
    engine.tick();
    EXPECT_NEAR(engine.time().deltaTime(), 2.0f / 60, 1e-6);
    // 1 + 60 + 1 ticks; frames are counted while time is paused too.
    EXPECT_EQ(engine.time().frameCount(), 62);
}

}  // namespace
