/*
 * Tests the track player under the skeleton components: animations are set or queued on a track,
 * time is passed in, and the pose and the events are compared with worked-out values. The fixture
 * holds a pose and a state built from the same data and records each start, complete and end as
 * text. Its step() updates the state, applies it to the pose, refreshes the transforms and then
 * dispatches the events, so tests read both only after a step. Most times are binary fractions,
 * which lets track times be compared exactly.
 */
#include "platform/engine/animation/skeleton_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/core/log.h"
#include "support/skeleton_fixture.h"

using engine::SkeletonAnimationState;
using engine::SkeletonPose;
using engine::SkeletonTrackEntry;
using testing::ElementsAre;

namespace {

class SkeletonStateTest : public testing::Test {
public:
    // The subscriptions are made before any test sets an animation, so no event is missed.
    SkeletonStateTest() : data(testing_support::testSkeleton()), pose(data), state(data) {
        // The first pair is spelled out to give the list its type; the braces after it convert to
        // that type.
        for (auto [event, label] : {std::pair{&state.onStart, "start"}, {&state.onComplete, "complete"}, {&state.onEnd, "end"}}) {
            // The label is copied into the closure as a string, since the handler runs long after
            // the loop variable is gone.
            event->subscribe([this, label = std::string(label)](SkeletonTrackEntry& e) {
                events.push_back(label + " " + e.animationName());
            });
        }
    }

    // One frame of the skeleton's own step.
    void step(float seconds) {
        // The order matters: the pose can only be written once time has moved, and world
        // transforms follow from the local values just written. Events come last, so a handler
        // that changes the state does not disturb this frame's pose.
        state.update(seconds);
        state.apply(pose);
        pose.updateTransforms();
        state.dispatchEvents();
    }
    float armRotation() { return pose.findBone("arm")->localRotation(); }
    float armX() { return pose.findBone("arm")->localPosition().x; }
    // Empty text stands for a track with nothing playing.
    std::string current() {
        auto e = state.current(0);
        return e ? e->animationName() : "";
    }

    // Members are initialised in this order, and pose and state are both built from data, so it
    // has to come first.
    std::shared_ptr<const engine::SkeletonData> data;
    SkeletonPose pose;
    SkeletonAnimationState state;
    std::vector<std::string> events;
};

TEST_F(SkeletonStateTest, KeysInterpolateAtKnownTimes) {
    struct Case {
        const char* animation;
        float time;
        float (SkeletonStateTest::*read)();
        float expected;
    };
    // The wave adds 90 degrees per second: at 0.25 that is 90 + 22.5 = 112.5.
    const Case cases[] = {
        // Rotation keys add to the set-up rotation of 90.
        {"wave", 0, &SkeletonStateTest::armRotation, 90},
        {"wave", 0.25f, &SkeletonStateTest::armRotation, 112.5f},
        {"wave", 1, &SkeletonStateTest::armRotation, 180},
        {"wave", 3, &SkeletonStateTest::armRotation, 180},  // held at the end
        // Stepped keys jump; translation adds to the set-up x of 2.
        {"step", 0.25f, &SkeletonStateTest::armX, 2},
        {"step", 0.5f, &SkeletonStateTest::armX, 3},
        {"step", 0.75f, &SkeletonStateTest::armX, 3},
        // A symmetric ease is halfway at half time and slower than linear early on.
        {"ease", 1, &SkeletonStateTest::armRotation, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        // The pose outlives each case, so it is reset here to keep one case from leaking into the
        // next.
        pose.setToSetupPose();
        state.setAnimation(0, c.animation, false);
        step(c.time);
        EXPECT_NEAR((this->*c.read)(), c.expected, 1e-3);
    }
    state.setAnimation(0, "ease", false);
    step(0.5f);
    // The ease adds 50 degrees by its halfway time of 1 second, so a linear turn would add 25 by
    // 0.5. It has to lag that by more than 5 degrees.
    EXPECT_LT(armRotation(), 90 + 25 - 5);
}

TEST_F(SkeletonStateTest, ScaleMultipliesAndColourReplaces) {
    state.setAnimation(0, "grow", false);
    step(0.1f);
    // The keys give (2, 3) here, multiplied by the set-up scale (2, 1) to make (4, 3).
    EXPECT_EQ(pose.findBone("hand")->localScale(), (engine::Vec2{4, 3}));  // set-up x scale is 2
    state.setAnimation(0, "fade", false);
    step(0.5f);
    EXPECT_NEAR(pose.findSlot("body")->color().a, 0.5f, 1e-5);
    EXPECT_EQ(pose.findSlot("body")->color().r, 1);
}

TEST_F(SkeletonStateTest, LoopingWrapsAndCompletesEachCycle) {
    auto wave = state.setAnimation(0, "wave", true);
    step(1.25f);
    // The wave lasts 1 second, so 1.25 wraps to 0.25. The next step brings the total to 2.75,
    // which is two full cycles and 0.75 into the third.
    EXPECT_NEAR(armRotation(), 90 + 22.5f, 1e-3);
    EXPECT_EQ(wave->completions(), 1);
    step(1.5f);
    EXPECT_NEAR(armRotation(), 90 + 67.5f, 1e-3);
    EXPECT_EQ(wave->completions(), 2);
    EXPECT_THAT(events, ElementsAre("start wave", "complete wave", "complete wave"));
}

TEST_F(SkeletonStateTest, NonLoopingCompletesOnceAndHolds) {
    auto wave = state.setAnimation(0, "wave", false);
    // Three seconds in all, three times the length: it completes once, then stays current and not
    // ended until something replaces it.
    for (int i = 0; i < 12; ++i) step(0.25f);
    EXPECT_EQ(wave->completions(), 1);
    EXPECT_FALSE(wave->isEnded());
    EXPECT_EQ(current(), "wave");
}

TEST_F(SkeletonStateTest, QueuedEntryStartsItsDelayAfterThePreviousEnds) {
    state.setAnimation(0, "wave", false);
    auto next = state.addAnimation(0, "step", false, 0.5f);
    // The delay counts from the end of the wave, so the hand-over is due at 1 + 0.5 = 1.5 seconds.
    step(1.25f);
    EXPECT_EQ(current(), "wave");
    EXPECT_FALSE(next->isStarted());
    step(0.25f);
    EXPECT_EQ(current(), "step");
    EXPECT_EQ(next->trackTime(), 0);
    // Time past the hand-over carries into the next entry.
    step(0.375f);
    EXPECT_EQ(next->trackTime(), 0.375f);
    EXPECT_THAT(events, ElementsAre("start wave", "complete wave", "end wave", "start step"));
}

TEST_F(SkeletonStateTest, OneLongStepHandsOverPrecisely) {
    state.setAnimation(0, "wave", false);
    state.addAnimation(0, "step", false, 0);
    state.addAnimation(0, "grow", false, 0);
    // One update has to work through several hand-overs, so a long frame neither drops events nor
    // loses time: 1.75 - 1 - 0.5 leaves 0.25 for the last entry.
    step(1.75f);  // wave ends at 1, step (0.5 long) at 1.5
    EXPECT_EQ(current(), "grow");
    EXPECT_EQ(state.current(0)->trackTime(), 0.25f);
    EXPECT_THAT(events, ElementsAre("start wave", "complete wave", "end wave", "start step", "complete step",
                                    "end step", "start grow"));
}

TEST_F(SkeletonStateTest, QueueBehindALoopWaitsForTheCycleInProgress) {
    state.setAnimation(0, "wave", true);
    step(1.5f);
    // Queued at 1.5, halfway through the second cycle, so even with no delay it waits until 2.0.
    state.addAnimation(0, "step", false, 0);
    step(0.25f);
    EXPECT_EQ(current(), "wave");
    step(0.25f);
    EXPECT_EQ(current(), "step");
}

TEST_F(SkeletonStateTest, EntryOnAnEmptyTrackWaitsOutItsDelay) {
    auto e = state.addAnimation(0, "wave", false, 0.5f);
    step(0.25f);
    EXPECT_FALSE(e->isStarted());
    EXPECT_EQ(armRotation(), 90);
    step(0.5f);
    EXPECT_TRUE(e->isStarted());
    // With nothing to wait for, the delay runs from the moment of queuing: 0.25 + 0.5 - 0.5 = 0.25
    // is left for the entry.
    EXPECT_EQ(e->trackTime(), 0.25f);
    EXPECT_NEAR(armRotation(), 90 + 22.5f, 1e-3);
}

TEST_F(SkeletonStateTest, SetAnimationEndsCurrentAndQueued) {
    auto a = state.setAnimation(0, "wave", false);
    auto b = state.addAnimation(0, "step", false, 0);
    step(0.25f);
    events.clear();
    state.setAnimation(0, "fade", false);
    // No time passes, but the step gives the events their dispatch.
    step(0);
    EXPECT_TRUE(a->isEnded());
    EXPECT_TRUE(b->isEnded());
    EXPECT_FALSE(b->isStarted());
    // The queued entry reports an end without ever having started, so a handler must not count on
    // the two coming in pairs.
    EXPECT_THAT(events, ElementsAre("end wave", "end step", "start fade"));
}

TEST_F(SkeletonStateTest, PropertiesTheNextAnimationLeavesReturnToSetup) {
    state.setAnimation(0, "wave", false);
    step(0.5f);
    EXPECT_NEAR(armRotation(), 135, 1e-3);
    state.setAnimation(0, "step", false);
    step(0.1f);
    // The step animation moves the arm but does not turn it, so the rotation falls back from 135
    // to its set-up 90.
    EXPECT_EQ(armRotation(), 90);
}

TEST_F(SkeletonStateTest, EntryEventsAndHandlersThatChangeTheState) {
    auto wave = state.setAnimation(0, "wave", false);
    int completed = 0;
    wave->onComplete.subscribe([&](SkeletonTrackEntry&) {
        ++completed;
        // Replacing the animation from inside its own event is allowed, and the resulting end and
        // start are still delivered in the same step.
        state.setAnimation(0, "step", true);
    });
    step(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(current(), "step");
    EXPECT_THAT(events, ElementsAre("start wave", "complete wave", "end wave", "start step"));
    step(0.25f);
    // The new entry begins at zero; none of the time of the step that set it carries over.
    EXPECT_EQ(state.current(0)->trackTime(), 0.25f);
}

TEST_F(SkeletonStateTest, ClearTracksEndsEverythingAndKeepsThePose) {
    state.setAnimation(0, "wave", false);
    step(0.5f);
    state.clearTracks();
    step(0.5f);
    EXPECT_EQ(state.current(0), nullptr);
    // Unlike a replaced animation, a cleared one leaves the arm where it was, at 90 + 45 = 135.
    EXPECT_NEAR(armRotation(), 135, 1e-3);
    EXPECT_EQ(events.back(), "end wave");
}

TEST_F(SkeletonStateTest, UnknownAnimationOrTrackIsRefusedWithALog) {
    std::vector<std::string> logged;
    engine::setConsoleLogging(false);
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns.
    auto sink = engine::addLogSink([&](engine::LogLevel, const std::string& text) { logged.push_back(text); });
    state.setAnimation(0, "wave", false);
    EXPECT_EQ(state.setAnimation(0, "dance", false), nullptr);
    EXPECT_EQ(state.addAnimation(9, "wave", false, 0), nullptr);
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    // A refused call leaves the track as it was.
    EXPECT_EQ(current(), "wave");
    EXPECT_THAT(logged, ElementsAre("skeleton tester.json: setAnimation: no animation named \"dance\"",
                                    "skeleton tester.json: addAnimation: no track 9 (0 to 7)"));
}

TEST_F(SkeletonStateTest, EmptyAnimationCompletesAtOnce) {
    auto still = state.setAnimation(0, "still", true);
    step(0.1f);
    // With a length of zero, any time would hold endless cycles; even when looping it counts just
    // one.
    EXPECT_EQ(still->completions(), 1);
}

}  // namespace
