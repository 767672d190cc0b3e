/*
 * Checks the tween system from single value changes up to nested, looping sequences, by stepping a
 * real engine a sixtieth of a second at a time and comparing values and callback times with a
 * timeline worked out by hand. Tweens are built through chained setters and then driven by
 * engine.tick(). The first tick sets a tween up and advances it by nothing, so a duration of n
 * frames needs n + 1 ticks, while callback notes, stamped with scaled time, read n. Later tests
 * cover handles, destroyed targets, changes made inside callbacks, text reveal and determinism.
 */
#include "platform/engine/animation/tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;
using engine::Vec2;
using engine::Vec3;
using testing::ElementsAre;

namespace {

// A component whose value tweens write into; it notes every write.
class Dial : public engine::Component {
public:
    float value = 0;
    int writes = 0;
    void set(float v) {
        value = v;
        ++writes;
    }
};

// Members initialise in this order, so engine exists before tweens and obj are taken from it. log
// comes first and is therefore destroyed last, after the engine whose callbacks write to it.
class TweenTest : public testing::Test {
protected:
    std::vector<std::string> log;
    Engine engine;
    Tweens& tweens = Tweens::of(engine);
    GameObject& obj = engine.createObject("A");

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick();
    }
    // Scaled time in sixtieths of a second: the frame a callback ran on.
    int now() const { return static_cast<int>(std::lround(engine.time().timeAsDouble() * 60)); }
    // The stamp is taken when the callback fires, not when note() is called; a callback half a
    // second in logs "start@30".
    std::function<void()> note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(now())); };
    }
    // Frames run until the tween dies, at most `limit`.
    int framesUntilDead(Tween t, int limit = 1000) {
        int n = 0;
        while (t.isAlive() && n < limit) {
            engine.tick();
            ++n;
        }
        return n;
    }
    // The lambdas hold d by reference, so the Dial has to outlive every write of the tween. With
    // no from(), the getter supplies the start.
    Tween floatTween(Dial& d, float to, float duration) {
        return tweens.tweenFloat(d, [&d] { return d.value; }, [&d](float v) { d.set(v); }, to, duration);
    }
};

// ------------------------------------------------------------------ timing and values

TEST_F(TweenTest, CompletesOnItsFrameExactlyOnTheEndValue) {
    // A third of a second is 20 frames but has no exact float, so it checks that rounding does not
    // cost an extra frame: 21 ticks, as 0.25 s takes 16.
    for (float duration : {0.25f, 0.5f, 1.0f, 1.0f / 3.0f}) {
        obj.transform().setPosition({0.1f, 0.2f, 0});
        const Vec3 end{3.7f, -1.3f, 0.1f};
        Tween t = tweens.move(obj, end, duration).ease(Ease::OutBack);
        // One frame to set up, then one per sixtieth of a second.
        EXPECT_EQ(framesUntilDead(t), 1 + std::lround(duration * 60)) << duration;
        // Exact equality on purpose: OutBack overshoots before settling, and the last write must
        // be the end value itself, not a rounded blend.
        EXPECT_EQ(obj.transform().position(), end) << duration;
    }
}

TEST_F(TweenTest, TransformTweensDriveTheirProperty) {
    // The parent is moved and turned so that world and local results differ. The child's world
    // rotation starts at 30, for instance, so half-way to 130 it reads 80, while the local one
    // goes 0, 45, 90.
    GameObject& parent = engine.createObject("P");
    parent.transform().setLocalPosition({10, 5, 0});
    parent.transform().setLocalRotation(30);
    struct Case {
        const char* name;
        // make is called only after the reset below, so one case's tween is never running on the
        // child during another case.
        std::function<Tween()> make;
        std::function<Vec3()> read;
        Vec3 middle, end;
    };
    GameObject& child = engine.createChild(parent, "C");
    auto& tr = child.transform();
    const Case cases[] = {
        {"move", [&] { return tweens.move(child, {12, 5, 0}, 1); }, [&] { return tr.position(); },
         {11, 5, 0}, {12, 5, 0}},
        {"moveLocal", [&] { return tweens.moveLocal(child, {2, 4, 0}, 1); }, [&] { return tr.localPosition(); },
         {1, 2, 0}, {2, 4, 0}},
        {"relative", [&] { return tweens.moveLocal(child, {2, 0, 0}, 1).relative(); },
         [&] { return tr.localPosition(); }, {1, 0, 0}, {2, 0, 0}},
        {"scale", [&] { return tweens.scale(child, 3.0f, 1); }, [&] { return tr.localScale(); },
         {2, 2, 2}, {3, 3, 3}},
        {"rotate", [&] { return tweens.rotate(child, 130, 1); }, [&] { return Vec3{tr.rotation(), 0, 0}; },
         {80, 0, 0}, {130, 0, 0}},
        {"rotateLocal", [&] { return tweens.rotateLocal(child, 90, 1); },
         [&] { return Vec3{tr.localRotation(), 0, 0}; }, {45, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        tr.setLocalPosition({0, 0, 0});
        tr.setLocalRotation(0);
        tr.setLocalScale({1, 1, 1});
        if (std::string(c.name) == "move") tr.setPosition({10, 5, 0});
        Tween t = c.make().ease(Ease::Linear);
        frames(31);
        Vec3 mid = c.read();
        EXPECT_NEAR(mid.x, c.middle.x, 1e-4f) << c.name;
        EXPECT_NEAR(mid.y, c.middle.y, 1e-4f) << c.name;
        EXPECT_NEAR(mid.z, c.middle.z, 1e-4f) << c.name;
        frames(30);
        EXPECT_FALSE(t.isAlive()) << c.name;
        Vec3 end = c.read();
        EXPECT_NEAR(end.x, c.end.x, 1e-4f) << c.name;
        EXPECT_NEAR(end.y, c.end.y, 1e-4f) << c.name;
        EXPECT_NEAR(end.z, c.end.z, 1e-4f) << c.name;
    }
}

TEST_F(TweenTest, FromValuesApplyAtOnce) {
    obj.transform().setLocalScale({1, 1, 1});
    tweens.scale(obj, 1.0f, 0.5f).from(0.0f);
    EXPECT_EQ(obj.transform().localScale(), Vec3(0, 0, 0));
    frames(31);
    EXPECT_EQ(obj.transform().localScale(), Vec3(1, 1, 1));

    // from(): the given value is the start, the present value the end.
    obj.transform().setLocalPosition({1, 0, 0});
    tweens.moveLocal(obj, {5, 0, 0}, 0.5f).from();
    EXPECT_EQ(obj.transform().localPosition(), Vec3(5, 0, 0));
    frames(31);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));

    // relative() adds 2 to the present x of 1, and from() swaps the ends, so it starts at 3 and
    // returns to 1. relative() goes first because from() writes its start value straight away.
    tweens.moveLocal(obj, {2, 0, 0}, 0.5f).relative().from();
    EXPECT_EQ(obj.transform().localPosition(), Vec3(3, 0, 0));
    frames(31);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
    Tween t = tweens.moveLocal(obj, {10, 0, 0}, 0.5f).ease(Ease::Linear).delay(0.5f).onStart(note("start"));
    frames(20);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(0, 0, 0));
    obj.transform().setLocalPosition({4, 0, 0});  // moved by something else during the delay
    // 20 + 11 ticks are set-up plus the 30 frames of delay. The start is read only now, so the
    // tween runs from 4, not from 0, and 15 frames on it stands at (4 + 10) / 2 = 7.
    frames(11);
    EXPECT_THAT(log, ElementsAre("start@30"));
    EXPECT_EQ(obj.transform().localPosition(), Vec3(4, 0, 0));
    frames(15);
    EXPECT_NEAR(obj.transform().localPosition().x, 7, 1e-4f);
    EXPECT_EQ(framesUntilDead(t), 15);
    EXPECT_DOUBLE_EQ(tweens.totalDuration(tweens.move(obj, {}, 0.5f).delay(0.25f).id()), 0.75);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroWhileScaledOnesStop) {
    GameObject& b = engine.createObject("B");
    engine.time().setTimeScale(0);
    Tween scaled = tweens.moveLocal(obj, {1, 0, 0}, 0.5f).ease(Ease::Linear);
    Tween real = tweens.moveLocal(b, {1, 0, 0}, 0.5f).unscaled().onComplete(note("real"));
    frames(40);
    EXPECT_THAT(log, ElementsAre("real@0"));  // scaled time stood still
    EXPECT_FALSE(real.isAlive());
    EXPECT_EQ(b.transform().localPosition(), Vec3(1, 0, 0));
    EXPECT_TRUE(scaled.isAlive());
    EXPECT_EQ(obj.transform().localPosition(), Vec3(0, 0, 0));

    engine.time().setTimeScale(0.5f);
    // At half speed 0.5 s takes 60 frames. There is no extra set-up tick, since that happened
    // while time stood still.
    EXPECT_EQ(framesUntilDead(scaled), 60);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, ValueTweensReadThroughGetterOrStartFromAGivenValue) {
    Vec2 size{10, 20};
    // These lambdas refer to locals, whereas the engine belongs to the fixture and outlives them,
    // so the tweens have to finish before the test returns.
    tweens.tweenValue<Vec2>(obj, [&] { return size; }, [&](Vec2 v) { size = v; }, {30, 40}, 0.5f)
        .ease(Ease::Linear);
    Color tint = Color::white();
    tweens.tweenColor(obj, [&] { return tint; }, [&](Color c) { tint = c; }, Color::clear(), 0.5f)
        .ease(Ease::Linear);
    // A fixed start, whatever the target shows now.
    float label = 7;
    tweens.tweenValue<float>(obj, 100.0f, 200.0f, [&](float v) { label = v; }, 0.5f).ease(Ease::Linear);
    frames(16);
    EXPECT_NEAR(size.x, 20, 1e-4f);
    EXPECT_NEAR(size.y, 30, 1e-4f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
    EXPECT_NEAR(label, 150, 1e-3f);
    frames(15);
    EXPECT_EQ(size, Vec2(30, 40));
    EXPECT_EQ(tint, Color::clear());
    EXPECT_EQ(label, 200);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
    tweens.delayedCall(obj, 0.25f, note("scaled"));
    // Time stops before the first tick, so the scaled call waits through 100 frames without
    // ageing. Once time resumes it fires at 0.25 s of scaled time, frame 15.
    engine.time().setTimeScale(0);
    tweens.delayedCall(obj, 0.5f, note("real")).unscaled();
    frames(100);
    EXPECT_THAT(log, ElementsAre("real@0"));
    engine.time().setTimeScale(1);
    frames(100);
    EXPECT_THAT(log, ElementsAre("real@0", "scaled@15"));
}

// ------------------------------------------------------------------ loops

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        int loops;
        LoopType type;
        Ease ease;
        std::vector<std::pair<int, float>> samples;  // frame, value
        int lastFrame;
        float end;
    };
    // Frames count from the end of set-up, 30 per loop. An odd number of yoyo loops ends on the
    // far value, 1, an even one at 0; restart ends at 1. For OutQuad, 1 - (1 - 0.5)^2 = 0.75 is
    // the value at half-way in both directions.
    const Case cases[] = {
        {2, LoopType::Yoyo, Ease::Linear, {{15, 0.5f}, {30, 1}, {45, 0.5f}}, 60, 0},
        {3, LoopType::Yoyo, Ease::Linear, {{45, 0.5f}, {60, 0}, {75, 0.5f}}, 90, 1},
        {2, LoopType::Restart, Ease::Linear, {{15, 0.5f}, {45, 0.5f}}, 60, 1},
        // The way back mirrors the curve: half-way back shows what half-way out did.
        {2, LoopType::Yoyo, Ease::OutQuad, {{15, 0.75f}, {45, 0.75f}}, 60, 0},
    };
    for (const Case& c : cases) {
        auto* d = engine.createObject("O").addComponent<Dial>();
        Tween t = tweens.tweenFloat(*d, [d] { return d->value; }, [d](float v) { d->set(v); }, 1, 0.5f)
                      .ease(c.ease)
                      .loops(c.loops, c.type);
        int frame = -1;
        std::size_t next = 0;
        while (t.isAlive() && frame < 1000) {
            engine.tick();
            ++frame;  // frame 0 sets the tween up
            if (next < c.samples.size() && c.samples[next].first == frame) {
                EXPECT_NEAR(d->value, c.samples[next].second, 1e-4f) << c.loops << " at " << frame;
                ++next;
            }
        }
        // Fails if the tween died before a sampled frame came up; otherwise missed samples would
        // pass unnoticed.
        EXPECT_EQ(next, c.samples.size());
        EXPECT_EQ(frame, c.lastFrame) << c.loops;
        EXPECT_EQ(d->value, c.end) << c.loops;
    }
}

TEST_F(TweenTest, EndlessYoyoPulsesUntilCompleted) {
    Color line = Color(1, 0, 0);
    Tween pulse = tweens.tweenColor(obj, [&] { return line; }, [&](Color c) { line = c; }, Color(0, 0, 1), 1)
                      .ease(Ease::Linear)
                      .loops(-1, LoopType::Yoyo);
    EXPECT_TRUE(std::isinf(tweens.totalDuration(pulse.id())));
    frames(91);  // t = 1.5: half-way back
    EXPECT_NEAR(line.r, 0.5f, 1e-4f);
    frames(30);  // t = 2: back at the start
    EXPECT_NEAR(line.r, 1, 1e-4f);
    // These 600 frames bring t to 12 s, an even number of loops, so line is red again and the blue
    // checked below can only come from complete(). An endless tween has no last loop, and
    // complete() lands on its end value.
    frames(600);
    EXPECT_TRUE(pulse.isAlive());
    pulse.complete();
    EXPECT_FALSE(pulse.isAlive());
    EXPECT_EQ(line, Color(0, 0, 1));
}

// ------------------------------------------------------------------ sequences

TEST_F(TweenTest, PencilTraceWaitsMovesWaitsThenCallsBack) {
    GameObject& pen = engine.createObject("Pen");
    int firstMoved = -1, arrived = -1;
    Sequence s = tweens.sequence(pen);
    s.appendInterval(0.25f)
        .append(tweens.move(pen, {4, 0, 0}, 1.0f))
        .appendInterval(0.25f)
        .appendCallback(note("traced"))
        .onComplete(note("done"));
    EXPECT_DOUBLE_EQ(tweens.totalDuration(s.id()), 1.5);
    // The bound on now() ends the loop if the sequence never dies. The move starts at frame 15
    // with x still 0, so 16 is the first frame with x above 0; it arrives at 15 + 60 = 75, and the
    // second wait ends at 90.
    while (s.isAlive() && now() < 200) {
        engine.tick();
        float x = pen.transform().position().x;
        if (x > 0 && firstMoved < 0) firstMoved = now();
        if (x == 4 && arrived < 0) arrived = now();
    }
    EXPECT_EQ(firstMoved, 16);
    EXPECT_EQ(arrived, 75);
    EXPECT_THAT(log, ElementsAre("traced@90", "done@90"));
}

TEST_F(TweenTest, AppendedTweensStartWhereThePreviousOneLeft) {
    tweens.sequence()
        .append(tweens.moveLocal(obj, {1, 0, 0}, 0.5f).ease(Ease::Linear))
        .append(tweens.moveLocal(obj, {1, 1, 0}, 0.5f).ease(Ease::Linear));
    frames(31);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
    frames(15);
    // Each tween reads its start when its turn comes. Had the second one read x at creation, it
    // would have started from 0 and x would be near 0.5 here instead of 1.
    EXPECT_NEAR(obj.transform().localPosition().x, 1, 1e-6f);
    EXPECT_NEAR(obj.transform().localPosition().y, 0.5f, 1e-4f);
    frames(15);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 1, 0));
}

TEST_F(TweenTest, JoinInsertAndCallbacksFireInTimeOrder) {
    GameObject& b = engine.createObject("B");
    GameObject& c = engine.createObject("C");
    // join() starts with the last appended entry, so A and B both begin at 0, and insert() takes a
    // time on the timeline, 0.25 s being frame 15. Entries due on the same frame fire in the order
    // they were added, as B:done and mid do at 30 and A:done and end at 60, with the sequence's
    // own completion last.
    Sequence s = tweens.sequence();
    s.append(tweens.move(obj, {1, 0, 0}, 1).onComplete(note("A:done")))
        .join(tweens.scale(b, 2.0f, 0.5f).onComplete(note("B:done")))
        .insert(0.25f, tweens.rotate(c, 90, 0.5f).onStart(note("C:start")).onComplete(note("C:done")))
        .insertCallback(0.5f, note("mid"))
        .appendCallback(note("end"))
        .insertCallback(0, note("begin"))
        .onComplete(note("seq:done"));
    frames(100);
    EXPECT_THAT(log, ElementsAre("begin@0", "C:start@15", "B:done@30", "mid@30", "C:done@45", "A:done@60",
                                 "end@60", "seq:done@60"));
}

TEST_F(TweenTest, ThreeAppendedEntriesEndAfterTheirDurationsPlusDelays) {
    Sequence chain = tweens.sequence();
    Sequence together = tweens.sequence();
    for (int i = 0; i < 3; ++i) {
        GameObject& o = engine.createObject("O" + std::to_string(i));
        // Appended entries add up, delays included: 0.5 + 0.6 + 0.7 = 1.8 s, or 108 frames. Joined
        // ones overlap, so the longest counts: 0.7 s, 42 frames.
        chain.append(tweens.scale(o, 2.0f, 0.5f).delay(0.1f * i));
        together.join(tweens.move(o, {1, 1, 0}, 0.5f).delay(0.1f * i));
    }
    EXPECT_NEAR(tweens.totalDuration(chain.id()), 1.8, 1e-6);
    EXPECT_NEAR(tweens.totalDuration(together.id()), 0.7, 1e-6);
    chain.onComplete(note("chain"));
    together.onComplete(note("together"));
    frames(200);
    EXPECT_THAT(log, ElementsAre("together@42", "chain@108"));
}

TEST_F(TweenTest, RestartLoopingSequenceReplaysItsTimeline) {
    int childDone = 0;
    Sequence s = tweens.sequence();
    s.insertCallback(0, note("s"))
        .append(tweens.moveLocal(obj, {1, 0, 0}, 0.5f).ease(Ease::Linear).onComplete([&] { ++childDone; }))
        .appendCallback(note("e"))
        .loops(3)
        .onComplete(note("done"));
    frames(46);  // t = 0.75: half-way through the second loop
    EXPECT_NEAR(obj.transform().localPosition().x, 0.5f, 1e-4f);
    frames(100);
    // At each seam the end callback of one loop comes before the start callback of the next, on
    // the same frame. The child tween also runs anew and reports completion once a loop.
    EXPECT_THAT(log, ElementsAre("s@0", "e@30", "s@30", "e@60", "s@60", "e@90", "done@90"));
    EXPECT_EQ(childDone, 3);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, ANestedTimelineReplaysWithItsLoopingParent) {
    Sequence inner = tweens.sequence();
    inner.insertCallback(0, note("inner")).append(tweens.moveLocal(obj, {1, 0, 0}, 0.25f));
    Sequence outer = tweens.sequence();
    // One loop of outer is 0.25 s of waiting plus 0.25 s of inner, 30 frames. The callback at
    // inner's start therefore falls on 15 and on 30 + 15 = 45.
    outer.appendInterval(0.25f).append(inner).loops(2);
    frames(100);
    EXPECT_THAT(log, ElementsAre("inner@15", "inner@45"));
}

TEST_F(TweenTest, YoyoSequencePlaysBackToItsStart) {
    GameObject& b = engine.createObject("B");
    Sequence s = tweens.sequence();
    s.append(tweens.moveLocal(obj, {1, 0, 0}, 0.5f).ease(Ease::Linear))
        .appendCallback(note("between"))
        .append(tweens.moveLocal(b, {0, 1, 0}, 0.5f).ease(Ease::Linear))
        .loops(2, LoopType::Yoyo);
    // 61 ticks reach t = 1, the turning point, with both tweens at their ends. On the way back b
    // goes first and obj stays at 1 until b is done.
    frames(61);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(b.transform().localPosition(), Vec3(0, 1, 0));
    frames(15);  // t = 1.25: half-way back through the second tween
    EXPECT_NEAR(b.transform().localPosition().y, 0.5f, 1e-4f);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(framesUntilDead(s), 45);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(b.transform().localPosition(), Vec3(0, 0, 0));
    // A callback fires each time the timeline passes it, either way.
    EXPECT_THAT(log, ElementsAre("between@30", "between@90"));
}

TEST_F(TweenTest, SequencesNest) {
    Sequence inner = tweens.sequence();
    inner.append(tweens.moveLocal(obj, {1, 0, 0}, 0.5f).onComplete(note("a")))
        .append(tweens.moveLocal(obj, {2, 0, 0}, 0.5f).onComplete(note("b")));
    Sequence outer = tweens.sequence();
    outer.appendInterval(0.25f).append(inner).append(tweens.moveLocal(obj, {3, 0, 0}, 0.5f).onComplete(note("c")));
    EXPECT_DOUBLE_EQ(tweens.totalDuration(outer.id()), 1.75);
    outer.onComplete(note("outer"));
    frames(200);
    EXPECT_THAT(log, ElementsAre("a@45", "b@75", "c@105", "outer@105"));
    EXPECT_EQ(obj.transform().localPosition(), Vec3(3, 0, 0));
}

TEST_F(TweenTest, MisplacedTweensAreRefusedWithAnError) {
    engine::setConsoleLogging(false);
    std::vector<std::string> errors;
    // Messages of any level are counted, so each misuse below must log exactly one. The sink
    // refers to a local and has to be removed before the test returns.
    auto sink = engine::addLogSink([&](engine::LogLevel, const std::string& text) { errors.push_back(text); });
    Tween running = tweens.moveLocal(obj, {1, 0, 0}, 1);
    // Two ticks put the tween in motion, and a tween that has started can't join a sequence: the
    // timeline stays empty at 0 s.
    frames(2);
    Sequence s = tweens.sequence();
    s.append(running);
    EXPECT_DOUBLE_EQ(tweens.totalDuration(s.id()), 0);
    EXPECT_EQ(errors.size(), 1u);
    s.append(s);
    EXPECT_EQ(errors.size(), 2u);
    // Endless loops cannot sit on a timeline: they play once there.
    s.append(tweens.scale(obj, 2.0f, 0.5f).loops(-1));
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_DOUBLE_EQ(tweens.totalDuration(s.id()), 0.5);
    frames(2);
    s.append(tweens.scale(obj, 1.0f, 0.5f));
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_DOUBLE_EQ(tweens.totalDuration(s.id()), 0.5);
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
}

// ------------------------------------------------------------------ kill, pause, handles

TEST_F(TweenTest, KillStopsWhereItIsKillCompletingJumpsToTheEnd) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> stop;
        float value;
        int completions;
    };
    const Case cases[] = {
        {"kill", [](Tween& t) { t.kill(); }, 0.5f, 0},
        {"kill(true)", [](Tween& t) { t.kill(true); }, 1, 1},
        {"complete", [](Tween& t) { t.complete(); }, 1, 1},
    };
    for (const Case& c : cases) {
        obj.transform().setLocalPosition({0, 0, 0});
        int completions = 0;
        Tween t = tweens.moveLocal(obj, {1, 0, 0}, 0.5f).ease(Ease::Linear).onComplete([&] { ++completions; });
        frames(16);
        c.stop(t);
        EXPECT_FALSE(t.isAlive()) << c.name;
        // The extra 40 frames would run a surviving tween to its end, and so expose a late write
        // or a second completion.
        frames(40);
        EXPECT_NEAR(obj.transform().localPosition().x, c.value, 1e-4f) << c.name;
        EXPECT_EQ(completions, c.completions) << c.name;
        EXPECT_EQ(tweens.liveCount(), 0u) << c.name;
    }
}

TEST_F(TweenTest, StaleHandlesStayInvalidAfterTheirSlotIsReused) {
    Tween old = tweens.moveLocal(obj, {1, 0, 0}, 0.5f);
    old.kill();
    frames(1);  // frees the slot
    Tween fresh = tweens.moveLocal(obj, {2, 0, 0}, 0.5f);
    // The new tween sits in the old slot, so the slot alone can't tell them apart; the ids still
    // differ, and calls through old must leave fresh untouched.
    EXPECT_EQ(fresh.id().slot, old.id().slot);
    EXPECT_NE(fresh.id(), old.id());
    EXPECT_FALSE(old.isAlive());
    old.kill(true);
    old.pause();
    tweens.kill(engine::TweenId{});
    EXPECT_TRUE(fresh.isAlive());
    EXPECT_TRUE(fresh.isPlaying());
    EXPECT_FALSE(Tween().isAlive());
    Tween().ease(Ease::Linear).kill();  // a default handle does nothing
}

TEST_F(TweenTest, PauseHoldsTheTweenUntilPlay) {
    Tween t = tweens.moveLocal(obj, {1, 0, 0}, 0.5f).ease(Ease::Linear);
    // 10 of 30 frames of motion are done at the pause. Afterwards 21 ticks remain: one to resume
    // and 20 of motion.
    frames(11);
    t.pause();
    EXPECT_FALSE(t.isPlaying());
    frames(20);
    EXPECT_NEAR(obj.transform().localPosition().x, 10.0f / 30, 1e-4f);
    t.play();
    // The frame it resumes on covers the paused time, so it adds nothing.
    EXPECT_EQ(framesUntilDead(t), 21);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, KillTweensOfAnObjectReachesItsComponentsButNoOthers) {
    GameObject& other = engine.createObject("B");
    auto* dial = obj.addComponent<Dial>();
    auto* otherDial = obj.addComponent<Dial>();
    tweens.moveLocal(obj, {1, 0, 0}, 1);
    Tween onDial = floatTween(*dial, 1, 1);
    Tween onOtherDial = floatTween(*otherDial, 1, 1);
    Tween elsewhere = tweens.moveLocal(other, {1, 0, 0}, 1);
    // An empty target: this tween belongs to no object, so of the kills below just killAll()
    // reaches it.
    Tween free = tweens.tweenFloat({}, [] { return 0.0f; }, [](float) {}, 1, 1);
    EXPECT_EQ(tweens.killTweensOf(*dial), 1);
    EXPECT_FALSE(onDial.isAlive());
    EXPECT_TRUE(onOtherDial.isAlive());
    // Two are left on obj, the move and the one on otherDial; passing true completes them, which
    // is why that dial reads 1.
    EXPECT_EQ(tweens.killTweensOf(obj, true), 2);
    EXPECT_EQ(otherDial->value, 1);  // completed
    EXPECT_TRUE(elsewhere.isAlive());
    EXPECT_TRUE(free.isAlive());
    EXPECT_EQ(tweens.killTweensOf(obj), 0);
    EXPECT_EQ(tweens.killAll(), 2);
    EXPECT_EQ(tweens.liveCount(), 0u);
}

// ------------------------------------------------------------------ lifetime

TEST_F(TweenTest, ATweenDiesWithItsTargetAndNeverTouchesItAgain) {
    auto* dial = obj.addComponent<Dial>();
    GameObject& child = engine.createChild(obj, "Child");
    int completions = 0;
    Tween onDial = floatTween(*dial, 1, 1).onComplete([&] { ++completions; });
    Tween onChild = tweens.moveLocal(child, {1, 0, 0}, 1).onComplete([&] { ++completions; });
    frames(10);
    const int writes = dial->writes;
    engine.destroy(obj);
    engine.tick();  // tweens still run on the object during the frame it is destroyed in
    EXPECT_FALSE(onDial.isAlive());
    EXPECT_FALSE(onChild.isAlive());
    EXPECT_EQ(tweens.liveCount(), 0u);
    frames(100);
    EXPECT_EQ(completions, 0);
    EXPECT_LE(writes, 11);
}

TEST_F(TweenTest, ATweenDiesWithADestroyedComponent) {
    auto* dial = obj.addComponent<Dial>();
    int writesAfter = 0;
    bool gone = false;
    // Written only through the component: ASan reports any write after it is freed.
    Tween t = tweens.tweenFloat(
        *dial, [dial] { return dial->value; },
        [dial, &gone, &writesAfter](float v) {
            if (gone) ++writesAfter;
            dial->set(v);
        },
        1, 1);
    frames(5);
    engine.destroy(*dial);
    engine.tick();
    // gone is set after the tick that carries out the destruction, as writes during that tick are
    // still allowed. Eleven ticks in all are well short of 1 s, so the tween can't have simply
    // finished.
    gone = true;
    frames(5);
    EXPECT_FALSE(t.isAlive());
    EXPECT_EQ(writesAfter, 0);
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(TweenTest, ASequenceDropsTheTweenOfADestroyedTargetAndGoesOn) {
    GameObject& doomed = engine.createObject("Doomed");
    Sequence s = tweens.sequence();
    s.append(tweens.moveLocal(obj, {1, 0, 0}, 0.5f))
        .append(tweens.moveLocal(doomed, {1, 0, 0}, 0.5f).onComplete(note("doomed")))
        .appendCallback(note("end"));
    frames(10);
    // doomed dies before its turn, which would have been frames 30 to 60. Its place on the
    // timeline stays, so "end" still fires at 60, and its own completion is never reported.
    engine.destroy(doomed);
    frames(100);
    EXPECT_THAT(log, ElementsAre("end@60"));
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));

    // A sequence given a target dies with it, callbacks and all.
    GameObject& pen = engine.createObject("Pen");
    Sequence traced = tweens.sequence(pen);
    traced.append(tweens.moveLocal(obj, {2, 0, 0}, 0.5f)).appendCallback(note("traced"));
    frames(10);
    engine.unloadScene(*pen.scene());
    frames(100);
    EXPECT_FALSE(traced.isAlive());
    EXPECT_THAT(log, ElementsAre("end@60"));
}

TEST_F(TweenTest, TweensMadeDuringThePassStartNextFrame) {
    tweens.moveLocal(obj, {1, 0, 0}, 0.5f).onComplete([&] {
        log.push_back("A@" + std::to_string(now()));
        // This tween is made inside the pass at frame 30. It first runs at 31 but counts from 30,
        // so it ends at 60 with no frame lost.
        tweens.moveLocal(obj, {2, 0, 0}, 0.5f)
            .ease(Ease::Linear)
            .onStart(note("B:start"))
            .onComplete(note("B:done"));
        EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
    });
    frames(100);
    EXPECT_THAT(log, ElementsAre("A@30", "B:start@31", "B:done@60"));
    EXPECT_EQ(obj.transform().localPosition(), Vec3(2, 0, 0));
}

TEST_F(TweenTest, TweensMadeDuringUpdateCountFromTheNextFrame) {
    class Starter : public engine::Component {
    public:
        std::function<void()> once;
        void update() override {
            // once is emptied before the call, so the function runs a single time even though
            // update() comes round each frame.
            if (auto f = std::exchange(once, nullptr)) f();
        }
    };
    auto* starter = obj.addComponent<Starter>();
    frames(10);
    starter->once = [&] {
        log.push_back("made@" + std::to_string(now()));
        tweens.moveLocal(obj, {1, 0, 0}, 0.5f).onStart(note("start")).onComplete(note("done"));
    };
    frames(100);
    // Components update ahead of the tween pass: a tween made in update() is set up in the same
    // frame, 10, and ends 30 frames later.
    EXPECT_THAT(log, ElementsAre("made@10", "start@10", "done@40"));
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensSafely) {
    GameObject& b = engine.createObject("B");
    Tween victim;
    Tween self;
    self = tweens.moveLocal(obj, {1, 0, 0}, 1).ease(Ease::Linear).onUpdate([&] {
        if (now() < 10) return;
        victim.kill();  // later in the list: it is skipped this frame
        self.kill();
        for (int i = 0; i < 50; ++i) tweens.scale(b, 2.0f, 0.1f);  // grows storage mid-pass
        log.push_back("killed@" + std::to_string(now()));
    });
    victim = tweens.moveLocal(b, {1, 0, 0}, 1).ease(Ease::Linear);
    frames(1);
    Sequence s = tweens.sequence();
    // The sequence kills itself from its first callback, so the one behind the 0.1 s wait is not
    // reached.
    s.appendCallback([&] { s.kill(); }).appendInterval(0.1f).appendCallback(note("never"));
    // With the tick above, ten ticks have run and now() is 9, one frame short of the kill. In the
    // next tick obj moves to 10/60 before its callback runs, while victim, behind it in the list,
    // stays at 9/60.
    frames(9);
    EXPECT_FLOAT_EQ(b.transform().localPosition().x, 9.0f / 60);
    frames(100);
    EXPECT_THAT(log, ElementsAre("killed@10"));
    EXPECT_NEAR(obj.transform().localPosition().x, 10.0f / 60, 1e-5f);
    EXPECT_NEAR(b.transform().localPosition().x, 9.0f / 60, 1e-5f);
    EXPECT_EQ(b.transform().localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(TweenTest, CompletingFromItsOwnCallbackEndsOnce) {
    int completions = 0;
    Tween t;
    t = tweens.moveLocal(obj, {1, 0, 0}, 1).onUpdate([&] {
                                              // complete() is called while the tween is in the
                                              // middle of its own update; the frame must not go on
                                              // to finish it a second time.
                                              if (now() == 5) t.complete();
                                          }).onComplete([&] { ++completions; });
    frames(100);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(1, 0, 0));
}

// ------------------------------------------------------------------ text reveal

TEST_F(TweenTest, RevealTextWritesOneCharacterAtATimeKeepingTagsWhole) {
    std::vector<std::string> seen;
    // Five visible characters make six texts with the empty one, though 61 ticks run: the setter
    // is called only when the text changes. The last character takes two bytes and they arrive
    // together.
    Tween t = tweens.revealText(obj, "<b>Hi</b> y\xC3\xA9", [&](const std::string& s) { seen.push_back(s); }, 1);
    EXPECT_EQ(framesUntilDead(t), 61);
    EXPECT_THAT(seen, ElementsAre("", "<b>H</b>", "<b>Hi</b>", "<b>Hi</b> ", "<b>Hi</b> y", "<b>Hi</b> y\xC3\xA9"));
}

TEST(RichTextTest, PrefixesKeepTagsWholeAndClosed) {
    struct Case {
        const char* text;
        std::size_t visible;
        const char* prefix;
    };
    // visible counts characters, not bytes or tags. Tags still open at the cut are closed, so one
    // letter inside two nested tags brings both closers; zero gives an empty string without tags,
    // and a count past the end gives the whole text.
    const Case cases[] = {
        {"<color=#ff0000>Red</color> ok", 2, "<color=#ff0000>Re</color>"},
        {"<color=#ff0000>Red</color> ok", 3, "<color=#ff0000>Red</color>"},
        {"<b><i>ab</i></b>", 1, "<b><i>a</i></b>"},
        {"a<b", 2, "a<"},          // not a tag: shown as written
        {"x < y", 3, "x <"},
        {"1 <2> 3", 3, "1 <"},     // a tag name starts with a letter
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"<size=20>ab</size>", 0, ""},
        {"ab", 9, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::richTextPrefix(c.text, c.visible), c.prefix) << c.text;
    EXPECT_EQ(engine::richTextLength("<size=20>ab</size>"), 2u);
    EXPECT_EQ(engine::richTextLength("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), 3u);
    EXPECT_EQ(engine::richTextLength("a<b"), 3u);
}

// Lower case parses too, and an unknown name gives nullopt instead of falling back to a default.
TEST(LoopTypeTest, NamesParse) {
    EXPECT_EQ(engine::loopTypeFromName("Yoyo"), LoopType::Yoyo);
    EXPECT_EQ(engine::loopTypeFromName("restart"), LoopType::Restart);
    EXPECT_EQ(engine::loopTypeFromName("Incremental"), std::nullopt);
    EXPECT_EQ(engine::loopTypeName(LoopType::Yoyo), "Yoyo");
}

// ------------------------------------------------------------------ determinism

std::vector<float> runScenario() {
    std::vector<float> trace;
    // A new engine for each run keeps state from one run out of the next.
    Engine e;
    Tweens& tw = Tweens::of(e);
    GameObject& a = e.createObject("A");
    GameObject& b = e.createObject("B");
    tw.sequence(a)
        .append(tw.move(a, {3, 1, 0}, 0.4f).ease(Ease::OutBack))
        .join(tw.rotate(a, 200, 0.7f).ease(Ease::InOutElastic))
        .append(tw.scale(a, 0.5f, 0.3f).ease(Ease::OutBounce))
        .loops(3, LoopType::Yoyo);
    // This one is unscaled and endless, so it keeps moving through frames 40 to 89, in which the
    // time scale is 0.
    tw.moveLocal(b, {0, 5, 0}, 0.9f).ease(Ease::Spring).unscaled().loops(-1, LoopType::Yoyo);
    for (int i = 0; i < 300; ++i) {
        if (i == 40) e.time().setTimeScale(0);
        if (i == 90) e.time().setTimeScale(0.7f);
        e.tick();
        Vec3 p = a.transform().position();
        trace.insert(trace.end(), {p.x, p.y, a.transform().rotation(), a.transform().localScale().x,
                                   b.transform().localPosition().y});
    }
    return trace;
}

TEST(TweenDeterminismTest, SameScriptSameTrace) {
    std::vector<float> first = runScenario();
    std::vector<float> second = runScenario();
    // memcmp reads first.size() floats from both, so the sizes have to match first. It compares
    // bits, which is stricter than ==: 0 and -0 would count as different.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
