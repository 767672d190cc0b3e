/*
 * Drives timers, intervals, subjects and stream operators through an engine whose clock moves a
 * fixed step per tick, and checks the exact frame on which each callback runs. Subscribing starts
 * a stream and returns a Disposable; ticking the engine then delivers what is due, while subjects
 * deliver straight from onNext. Frames count from 0, so run(n) on a fresh engine covers frames 0
 * to n - 1. Later tests cover what ends a subscription: dispose, a destroyed object, a group, a
 * timeout, a completion or an exception.
 */
#include "platform/engine/reactive/reactive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "support/probe.h"

using engine::Disposable;
using engine::Engine;
using engine::TimeKind;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A quarter-second step keeps every clock value exact: frame n reads n / 4 s.
class ReactiveTest : public testing::Test {
protected:
    // Console logging is a global switch, not part of the engine, so the destructor has to turn it
    // back on for the tests that follow.
    ReactiveTest() { engine::setConsoleLogging(false); }
    ~ReactiveTest() override { engine::setConsoleLogging(true); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.tick();
    }
    // Frame number as seen inside a callback.
    std::int64_t frame() const { return engine.frameCount(); }

    // Members are destroyed in reverse order of declaration, so this has to stay above the engine.
    std::vector<std::string> lifecycle;  // outlives the engine, which logs as it shuts down
    Engine engine{std::make_unique<engine::FixedStepClock>(0.25)};
};

struct TimerCase {
    const char* name;
    double seconds;
    TimeKind kind;
    float timeScale;
    int firesOnFrame;  // -1: not within 40 frames
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter through WithParamInterface, so ReactiveTest itself stays a plain fixture for
// the TEST_F tests.
class TimerFrameTest : public ReactiveTest, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerFrameTest, FiresOnceOnTheFirstFrameItIsDue) {
    const TimerCase& c = GetParam();
    // Set before the first tick, so the scale holds for the whole run.
    engine.time().setTimeScale(c.timeScale);
    std::vector<std::int64_t> fired;
    bool completed = false;
    engine::timer(c.seconds, c.kind)
        .subscribe(
            [&](std::int64_t tick) {
                EXPECT_EQ(tick, 0);
                fired.push_back(frame());
            },
            {}, [&] { completed = true; });
    run(40);
    // A timer that never comes due must not complete either; completion belongs to the firing.
    if (c.firesOnFrame < 0) {
        EXPECT_THAT(fired, IsEmpty());
        EXPECT_FALSE(completed);
    } else {
        EXPECT_THAT(fired, ElementsAre(c.firesOnFrame));
        EXPECT_TRUE(completed);
    }
}

// A timer fires on the first frame whose clock has reached its delay. 0.3 s falls between frame 1
// (0.25 s) and frame 2 (0.5 s), so it fires on frame 2. At scale 0.5 a frame adds only 0.125 s of
// scaled time, so 0.5 s takes four frames. At scale 0 scaled time stands still while unscaled time
// still reaches 0.5 s on frame 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerFrameTest,
    testing::Values(TimerCase{"OneSecond", 1.0, TimeKind::Scaled, 1, 4},
                    TimerCase{"BetweenSteps", 0.3, TimeKind::Scaled, 1, 2},
                    TimerCase{"ZeroBeforeFirstFrame", 0, TimeKind::Scaled, 1, 0},
                    TimerCase{"NegativeIsZero", -2, TimeKind::Scaled, 1, 0},
                    TimerCase{"HalfTimeScale", 0.5, TimeKind::Scaled, 0.5f, 4},
                    TimerCase{"ScaledStandsStillAtScaleZero", 0.5, TimeKind::Scaled, 0, -1},
                    TimerCase{"UnscaledRunsAtScaleZero", 0.5, TimeKind::Unscaled, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReactiveTest, TimerMadeDuringAFrameNeverFiresInThatFrame) {
    std::vector<std::int64_t> fired;
    auto& probe = *engine.createObject("P").addComponent<testing_support::Probe>(&lifecycle, "p");
    probe.onUpdate = [&](testing_support::Probe& p) {
        if (frame() != 2) return;
        p.onUpdate = nullptr;
        // A zero delay made before the first tick fires on frame 0, but here the update of frame 2
        // is already running, so the timer waits for frame 3. The one nested in it waits again,
        // for frame 4.
        engine::timer(0).subscribe([&](std::int64_t) {
            fired.push_back(frame());
            // Made from inside a timer pass: waits for the next one too.
            engine::timer(0).subscribe([&](std::int64_t) { fired.push_back(frame()); });
        });
    };
    run(6);
    EXPECT_THAT(fired, ElementsAre(3, 4));
}

TEST_F(ReactiveTest, IntervalTicksEveryPeriodWithoutDrift) {
    std::vector<std::pair<std::int64_t, std::int64_t>> ticks;  // (tick, frame)
    Disposable d =
        engine::interval(0.5).subscribe([&](std::int64_t n) { ticks.emplace_back(n, frame()); });
    // Frames 0 to 8, that is 0 to 2 s: the 0.5 s period falls due on every second frame, and the
    // value counts up from 0.
    run(9);
    EXPECT_THAT(ticks, ElementsAre(std::pair<std::int64_t, std::int64_t>{0, 2},
                                   std::pair<std::int64_t, std::int64_t>{1, 4},
                                   std::pair<std::int64_t, std::int64_t>{2, 6},
                                   std::pair<std::int64_t, std::int64_t>{3, 8}));
    d.dispose();
    // Long enough for four more ticks if dispose had not stopped the interval.
    run(8);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(ReactiveTest, IntervalShorterThanAFrameTicksOncePerFrame) {
    std::vector<std::int64_t> frames;
    // By frame 1 (0.25 s) the due times 0.1 and 0.2 have both passed, yet one tick comes. Missed
    // periods are not made up within a frame, so three ticks need three frames.
    engine::interval(0.1).take(3).subscribe([&](std::int64_t) { frames.push_back(frame()); });
    run(10);
    EXPECT_THAT(frames, ElementsAre(1, 2, 3));
}

TEST_F(ReactiveTest, DisposeBeforeDueStopsTheTimer) {
    bool fired = false, completed = false;
    Disposable d = engine::timer(1).subscribe([&](std::int64_t) { fired = true; }, {},
                                              [&] { completed = true; });
    // Runs frames 0 and 1; the timer would be due on frame 4.
    run(2);
    EXPECT_FALSE(d.isDisposed());
    d.dispose();
    d.dispose();  // idempotent
    EXPECT_TRUE(d.isDisposed());
    run(10);
    EXPECT_FALSE(fired);
    // Disposing is silent: it stops the timer without reporting a completion.
    EXPECT_FALSE(completed);
}

TEST_F(ReactiveTest, DisposeFromInsideItsOwnCallbackStopsFurtherTicks) {
    int ticks = 0;
    // The handle exists only after subscribe returns, yet the callback needs it. Both share this
    // slot, which is filled in time because the first tick comes on a later frame and not inside
    // subscribe.
    auto d = std::make_shared<Disposable>();
    *d = engine::interval(0.25).subscribe([&, d](std::int64_t) {
        ++ticks;
        d->dispose();
    });
    run(10);
    EXPECT_EQ(ticks, 1);
}

TEST_F(ReactiveTest, DisposingALaterTimerDueInTheSamePassKeepsItSilent) {
    std::vector<std::string> fired;
    // Declared ahead of the first timer so that its callback can capture it by reference; it is
    // assigned further down, before any frame runs.
    Disposable second;
    engine::timer(0.5).subscribe([&](std::int64_t) {
        fired.push_back("first");
        second.dispose();
    });
    second = engine::timer(0.5).subscribe([&](std::int64_t) { fired.push_back("second"); });
    engine::timer(0.5).subscribe([&](std::int64_t) { fired.push_back("third"); });
    // All three come due on frame 2. The first callback runs while the second is already due, so a
    // pass has to check for disposal right before each call.
    run(4);
    EXPECT_THAT(fired, ElementsAre("first", "third"));
}

TEST_F(ReactiveTest, DueTimersFireInDueOrderThenSubscribeOrder) {
    std::vector<int> order;
    // The due time decides first, so 0.3 s goes ahead although it was subscribed second. The two
    // 0.4 s timers tie and keep their subscribe order, which gives 2, 1, 3.
    engine::timer(0.4).subscribe([&](std::int64_t) { order.push_back(1); });
    engine::timer(0.3).subscribe([&](std::int64_t) { order.push_back(2); });
    engine::timer(0.4).subscribe([&](std::int64_t) { order.push_back(3); });
    run(3);  // all due at 0.5 s
    EXPECT_THAT(order, ElementsAre(2, 1, 3));
}

TEST_F(ReactiveTest, ThrowingCallbackIsLoggedAndStopsOnlyItsTimer) {
    std::vector<std::string> errors;
    auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) errors.push_back(text);
    });
    int bad = 0, good = 0;
    engine::interval(0.25).subscribe([&](std::int64_t) {
        ++bad;
        throw std::runtime_error("boom");
    });
    engine::interval(0.25).subscribe([&](std::int64_t) { ++good; });
    // Frames 0 to 4 hold four due ticks, on frames 1 to 4. The throwing interval gets only the
    // first of them, while its neighbour gets all four, the one in the same frame included.
    run(5);
    // The sink refers to the local vector, so it has to be removed before the test returns.
    engine::removeLogSink(sink);
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(good, 4);
    EXPECT_THAT(errors, ElementsAre("Timer callback failed: boom"));
}

// --- lifetime ------------------------------------------------------------

TEST_F(ReactiveTest, TimerTiedToAnObjectDiesWithIt) {
    auto& obj = engine.createObject("Item");
    auto& child = engine.createChild(obj, "Part");
    bool fired = false;
    Disposable d = engine::timer(1).subscribe([&](std::int64_t) { fired = true; });
    // Tied to the child, not to the object destroyed below, to show that the end of a parent
    // reaches what hangs on its children.
    d.addTo(child);
    run(2);
    engine.destroy(obj);  // the child goes with it
    // This is frame 2, still ahead of the due frame 4, so the timer was ended by the destruction
    // and not by firing.
    run(1);
    EXPECT_TRUE(d.isDisposed());
    run(10);
    EXPECT_FALSE(fired);
}

TEST_F(ReactiveTest, AddToAnObjectAlreadyBeingDestroyedDisposesAtOnce) {
    auto& obj = engine.createObject("Item");
    engine.destroy(obj);
    Disposable d = engine::timer(1).subscribe([](std::int64_t) {});
    // No tick has run since destroy, and that call alone is enough for a new tie to be refused.
    d.addTo(obj);
    EXPECT_TRUE(d.isDisposed());
}

TEST_F(ReactiveTest, ManyShortTimersOnOneObjectAllEndWhenItDoes) {
    auto& obj = engine.createObject("Eraser");
    int fired = 0;
    std::vector<Disposable> kept;
    for (int i = 0; i < 40; ++i) {
        // The first 30 are due on frame 0 and the other 10 at 5 s, which is frame 20. The object
        // thus holds finished and waiting subscriptions together when it goes.
        kept.push_back(engine::timer(i < 30 ? 0.0 : 5.0).subscribe([&](std::int64_t) { ++fired; }));
        kept.back().addTo(obj);
    }
    run(2);
    EXPECT_EQ(fired, 30);
    engine.destroy(obj);
    // Covers frames 2 to 31 and so passes frame 20, where the ten long timers would have fired.
    run(30);
    EXPECT_EQ(fired, 30);
    for (auto& d : kept) EXPECT_TRUE(d.isDisposed());
}

// Uses no fixture, because the engine has to be gone while the handles live on. Logging is
// therefore switched by hand.
TEST(ReactiveLifetime, DisposingAfterTheEngineIsGoneIsHarmless) {
    engine::setConsoleLogging(false);
    Disposable timer, tied;
    {
        Engine e;
        timer = engine::timer(10).subscribe([](std::int64_t) {});
        tied = engine::interval(1).subscribe([](std::int64_t) {});
        tied.addTo(e.createObject("X"));
        e.tick();
    }
    EXPECT_TRUE(tied.isDisposed());  // its object was destroyed at shutdown
    timer.dispose();
    EXPECT_TRUE(timer.isDisposed());
    engine::setConsoleLogging(true);
}

TEST_F(ReactiveTest, CompositeDisposesMembersAndLateAdds) {
    int fired = 0;
    engine::CompositeDisposable group;
    engine::timer(1).subscribe([&](std::int64_t) { ++fired; }).addTo(group);
    engine::interval(0.25).subscribe([&](std::int64_t) { ++fired; }).addTo(group);
    EXPECT_EQ(group.size(), 2u);
    group.dispose();
    // Would fire on the very first frame, so the group has to dispose it as it is added, not at
    // some later pass.
    Disposable late = engine::timer(0).subscribe([&](std::int64_t) { ++fired; });
    late.addTo(group);
    EXPECT_TRUE(late.isDisposed());
    run(10);
    EXPECT_EQ(fired, 0);
}

TEST_F(ReactiveTest, CompositeDestructorDisposes) {
    int fired = 0;
    {
        // Dropping the Disposable that subscribe returns does not stop a timer, as other tests
        // here rely on. A group differs: its destructor ends its members.
        engine::CompositeDisposable group;
        engine::timer(0.5).subscribe([&](std::int64_t) { ++fired; }).addTo(group);
    }
    run(5);
    EXPECT_EQ(fired, 0);
}

// --- timeout -------------------------------------------------------------

TEST_F(ReactiveTest, TimeoutErrorsWhenNothingComesInTime) {
    engine::Subject<int> source;
    std::vector<std::string> seen;
    source.asObservable().timeout(1).subscribe(
        [&](int v) { seen.push_back("next " + std::to_string(v)); },
        [&](std::exception_ptr e) {
            // The type inside an exception_ptr can only be seen by throwing it again; the catch
            // checks that it is a TimeoutError.
            try {
                std::rethrow_exception(e);
            } catch (const engine::TimeoutError& t) {
                seen.push_back("timeout@" + std::to_string(frame()));
            }
        },
        [&] { seen.push_back("completed"); });
    run(3);
    source.onNext(7);  // at 0.5 s: the clock starts again
    run(10);
    source.onNext(8);  // after the error: nobody listens
    // The value at 0.5 s moves the limit from 1 s to 1.5 s, which is frame 6; without the restart
    // it would be frame 4. The error ends the stream, so no completion follows and the source is
    // let go.
    EXPECT_THAT(seen, ElementsAre("next 7", "timeout@6"));
    EXPECT_FALSE(source.hasObservers());
}

TEST_F(ReactiveTest, TimeoutPassesACompletionAndStopsItsClock) {
    engine::Subject<int> source;
    std::vector<std::string> seen;
    source.asObservable()
        .where([](int v) { return v > 0; })
        .take(1)
        .timeout(1, TimeKind::Unscaled)
        .subscribe([&](int v) { seen.push_back("next " + std::to_string(v)); },
                   [&](std::exception_ptr) { seen.push_back("error"); },
                   [&] { seen.push_back("completed"); });
    // Scaled time would now stand still and hide a limit left running. On the unscaled clock the
    // 20 frames below go well past 1 s, so silence proves that the completion stopped it.
    engine.time().setTimeScale(0);  // unscaled: still counts
    run(2);
    // Dropped by the filter, so it does not use up take(1); the 5 after it passes and completes
    // the stream.
    source.onNext(0);
    source.onNext(5);
    run(20);
    EXPECT_THAT(seen, ElementsAre("next 5", "completed"));
}

struct OnlineCase {
    const char* name;
    int onlineAfterFrames;  // frames run offline before the network comes up
    const char* expected;
};

void PrintTo(const OnlineCase& c, std::ostream* os) {
    *os << c.name;
}

class OnlineWaitTest : public ReactiveTest, public testing::WithParamInterface<OnlineCase> {};

TEST_P(OnlineWaitTest, FirstOnlineSampleWithinALimit) {
    // The shape of the reachability wait: sample each second, first true, at most 3 s.
    bool online = false;
    std::vector<std::string> seen;
    // The limit sits behind the filter, so it sees no offline samples and they do not restart it.
    // It runs 3 s from the subscription, not from the last sample.
    engine::interval(1, TimeKind::Unscaled)
        .select([&](std::int64_t) { return online; })
        .where([](bool up) { return up; })
        .take(1)
        .timeout(3, TimeKind::Unscaled)
        .subscribe(
            [&](bool) { seen.push_back("online@" + std::to_string(frame())); },
            [&](std::exception_ptr) { seen.push_back("timeout@" + std::to_string(frame())); });
    // With 5, frames 0 to 4 run offline: the sample on frame 4 is false and the one on frame 8 is
    // the first true. With 12, the network comes up just before frame 12, when the limit is due as
    // well.
    run(GetParam().onlineAfterFrames);
    online = true;
    run(30);
    EXPECT_THAT(seen, ElementsAre(GetParam().expected));
}

// Samples come at frames 4, 8, 12; the limit is at frame 12 and, subscribed
// first, wins a tie.
INSTANTIATE_TEST_SUITE_P(Cases, OnlineWaitTest,
                         testing::Values(OnlineCase{"AtOnce", 0, "online@4"},
                                         OnlineCase{"SecondSample", 5, "online@8"},
                                         OnlineCase{"TooLate", 12, "timeout@12"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- subjects and operators ----------------------------------------------

TEST_F(ReactiveTest, SubjectBroadcastsToCurrentSubscribers) {
    engine::Subject<int> s;
    std::vector<std::string> seen;
    Disposable a, b;
    a = s.asObservable().subscribe([&](int v) {
        seen.push_back("a" + std::to_string(v));
        b.dispose();  // b is not called for this value
        // Joins during the delivery of 1 and does not get that value; its first is 2.
        s.asObservable().subscribe([&](int w) { seen.push_back("late" + std::to_string(w)); });
    });
    b = s.asObservable().subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
    s.onNext(1);
    a.dispose();
    s.onNext(2);
    // The subject adjusts to changes made while it delivers: b, disposed by a, misses the 1, and
    // a, disposed between the calls, misses the 2.
    EXPECT_THAT(seen, ElementsAre("a1", "late2"));
}

TEST_F(ReactiveTest, SubjectEndingReachesLateSubscribers) {
    engine::Subject<int> s;
    // Ends the subject before anyone listens. It has to remember how it ended, completed or
    // failed, and tell each newcomer on subscribing.
    s.onCompleted();
    bool completed = false;
    s.asObservable().subscribe([](int) {}, {}, [&] { completed = true; });
    EXPECT_TRUE(completed);
    engine::Subject<int> f;
    f.onError(std::make_exception_ptr(std::runtime_error("x")));
    std::string error;
    f.asObservable().subscribe([](int) {},
                               [&](std::exception_ptr e) { error = engine::describeError(e); });
    EXPECT_EQ(error, "x");
}

TEST_F(ReactiveTest, DistinctUntilChangedPassesChangesOnly) {
    engine::Subject<bool> s;
    std::vector<bool> seen;
    s.asObservable().distinctUntilChanged().subscribe([&](bool v) { seen.push_back(v); });
    for (bool v : {false, false, true, true, false}) s.onNext(v);
    // The first value has nothing to be compared with and passes. After that only a change from
    // the last value counts, so false may come a second time.
    EXPECT_THAT(seen, ElementsAre(false, true, false));
}

TEST_F(ReactiveTest, FromEventAddsOnSubscribeAndRemovesTheSameHandler) {
    std::vector<engine::EventHandler<int>> handlers;
    // Removal searches the list with ==, so the remove function has to be given the same handler
    // that the add function got; an equivalent new one would stay in the list.
    auto stream = engine::fromEvent<int>(
        [&](const engine::EventHandler<int>& h) { handlers.push_back(h); },
        [&](const engine::EventHandler<int>& h) { std::erase(handlers, h); });
    std::vector<int> a, b;
    Disposable da = stream.subscribe([&](int v) { a.push_back(v); });
    Disposable db = stream.subscribe([&](int v) { b.push_back(v); });
    // Each subscription registers a handler of its own, so disposing one leaves the other
    // connected.
    ASSERT_EQ(handlers.size(), 2u);
    // Goes through a copy, so a handler that unsubscribes while being called could not upset the
    // loop.
    for (auto& h : std::vector(handlers)) (*h)(1);
    da.dispose();
    ASSERT_EQ(handlers.size(), 1u);
    for (auto& h : std::vector(handlers)) (*h)(2);
    EXPECT_THAT(a, ElementsAre(1));
    EXPECT_THAT(b, ElementsAre(1, 2));
}

TEST_F(ReactiveTest, UnhandledErrorIsLogged) {
    std::vector<std::string> errors;
    auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) errors.push_back(text);
    });
    engine::Subject<int> s;
    // No error callback is given, so the failure has no receiver and goes to the error log instead
    // of being lost.
    s.asObservable().subscribe([](int) {});
    s.onError(std::make_exception_ptr(std::runtime_error("lost")));
    engine::removeLogSink(sink);
    EXPECT_THAT(errors, ElementsAre("Unhandled stream error: lost"));
}

}  // namespace
