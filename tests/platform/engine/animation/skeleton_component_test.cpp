/*
 * Runs SkeletonAnimation and SkeletonGraphic through the same cases inside a real engine, from
 * frame time to pose, callbacks, bone references and draw list. The fixture builds one object with
 * the test skeleton on a clock of fixed 0.25 second steps, so each tick after the first moves an
 * animation by a known amount. Tests change the component or its object, tick where time has to
 * pass, and read back the result.
 */
#include "platform/engine/animation/skeleton_component.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "platform/engine/animation/skeleton_graphic.h"
#include "support/skeleton_fixture.h"

using engine::Engine;
using engine::SkeletonAnimation;
using engine::SkeletonGraphic;
using engine::SkeletonPose;
using engine::Vec2;
using testing_support::testSkeleton;

namespace {

// The tolerance absorbs the rounding of sines and cosines in rotated bones.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// Both component kinds share the core; every case runs on each.
template <class T>
class SkeletonComponentTest : public testing::Test {
protected:
    SkeletonComponentTest() : engine(std::make_unique<engine::FixedStepClock>(0.25)) {
        object = &engine.createObject("Hero");
        skeleton = object->addComponent<T>();
        skeleton->setSkeletonData(testSkeleton());
        engine.tick();  // the first frame covers no time
    }

    Engine engine;
    // Both pointers are borrowed from the engine; once a test destroys the object, neither may be
    // used.
    engine::GameObject* object = nullptr;
    T* skeleton = nullptr;
};

using Kinds = testing::Types<SkeletonAnimation, SkeletonGraphic>;
// The fixture is a template, so its members are dependent names and the tests have to reach them
// through this->.
TYPED_TEST_SUITE(SkeletonComponentTest, Kinds);

TYPED_TEST(SkeletonComponentTest, FramesDriveTheAnimationWithTimeScale) {
    auto wave = this->skeleton->setAnimation(0, "wave", true);
    this->engine.tick();
    EXPECT_EQ(wave->trackTime(), 0.25f);
    this->skeleton->timeScale = 2;
    this->engine.tick();
    // The second tick counts double: 0.25 + 2 × 0.25 = 0.75. The wave turns the arm 90 degrees per
    // second on top of its set-up 90, which gives 67.5 more.
    EXPECT_EQ(wave->trackTime(), 0.75f);
    EXPECT_NEAR(this->skeleton->skeleton()->findBone("arm")->localRotation(), 90 + 67.5f, 1e-3);
}

TYPED_TEST(SkeletonComponentTest, PausedGameStopsItUnlessOnRealTime) {
    auto wave = this->skeleton->setAnimation(0, "wave", true);
    this->engine.time().setTimeScale(0);
    this->engine.tick();
    EXPECT_EQ(wave->trackTime(), 0);
    this->skeleton->unscaledTime = true;
    this->engine.tick();
    // Only the tick after the switch counts; the time spent paused is not made up, or this would
    // be 0.5.
    EXPECT_EQ(wave->trackTime(), 0.25f);
}

TYPED_TEST(SkeletonComponentTest, PoseCallbackSeesTheAnimationAndMovesBones) {
    this->skeleton->setAnimation(0, "wave", false);
    auto arm = this->skeleton->findBone("arm");
    ASSERT_TRUE(arm);
    float seenRotation = 0;
    this->skeleton->onPose.subscribe([&](SkeletonPose& pose) {
        seenRotation = pose.findBone("arm")->localRotation();
        arm.setSkeletonPosition({5, 5});
    });
    this->engine.tick();
    EXPECT_NEAR(seenRotation, 90 + 22.5f, 1e-3);  // applied before the callback
    expectNear(arm.skeletonPosition(), {5, 5});
    // The child follows the moved bone within the same frame.
    auto hand = this->skeleton->findBone("hand");
    // The hand sits one unit along the arm, so its offset is the cosine and sine of the arm's
    // animated angle, 112.5 degrees.
    float r = (90 + 22.5f) * engine::kDegToRad;
    expectNear(hand.skeletonPosition(), {5 + std::cos(r), 5 + std::sin(r)});
}

TYPED_TEST(SkeletonComponentTest, BonePositionsInEachSpace) {
    this->object->transform().setLocalPosition({10, 0});
    this->object->transform().setLocalScale({2, 2, 1});
    auto hand = this->skeleton->findBone("hand");
    expectNear(hand.localPosition(), {1, 0});
    expectNear(hand.skeletonPosition(), {2, 1});
    // World is the object's transform over skeleton space: (2, 1) × 2 + (10, 0) = (14, 2). The
    // setter below runs it backwards: ((10 - 10) / 2, 10 / 2) = (0, 5).
    expectNear(hand.worldPosition(), {14, 2});
    hand.setWorldPosition({10, 10});
    expectNear(hand.skeletonPosition(), {0, 5});
    // The arm points up from (2, 0), so 3 along its x lands at (2, 3).
    hand.setLocalPosition({3, 0});
    expectNear(hand.skeletonPosition(), {2, 3});
}

TYPED_TEST(SkeletonComponentTest, BoneRefsGoInvalidWithTheirSkeleton) {
    auto arm = this->skeleton->findBone("arm");
    EXPECT_FALSE(this->skeleton->findBone("tail"));
    // Setting the data again cuts off references found earlier, even for bones of the same name;
    // callers have to look them up again.
    this->skeleton->setSkeletonData(testSkeleton());
    EXPECT_FALSE(arm.valid());
    EXPECT_EQ(arm.localPosition(), (Vec2{}));
    arm.setLocalPosition({1, 1});  // ignored, no crash
    auto again = this->skeleton->findBone("arm");
    EXPECT_TRUE(again);
    auto wave = this->skeleton->setAnimation(0, "wave", true);
    this->engine.destroy(*this->object);
    this->engine.tick();
    EXPECT_FALSE(again.valid());
    EXPECT_TRUE(wave->isEnded());  // the caller's entry outlives the component safely
}

TYPED_TEST(SkeletonComponentTest, SetupPoseAndClearing) {
    auto wave = this->skeleton->setAnimation(0, "wave", false);
    this->engine.tick();
    this->skeleton->setToSetupPose();
    // Clearing the tracks leaves the pose as it stands, so without the reset before it the arm
    // would stay at 112.5.
    this->skeleton->clearTracks();
    EXPECT_EQ(this->skeleton->skeleton()->findBone("arm")->localRotation(), 90);
    this->engine.tick();
    EXPECT_TRUE(wave->isEnded());
    EXPECT_EQ(this->skeleton->skeleton()->findBone("arm")->localRotation(), 90);
}

TYPED_TEST(SkeletonComponentTest, DrawListFollowsTheObjectAndTint) {
    this->object->transform().setLocalPosition({1, 2});
    this->skeleton->color = engine::Color(1, 1, 1, 0.5f);
    auto draws = this->skeleton->drawList();
    // Two draws for three slots, since the marker slot has no sprite. The tint multiplies the
    // slot's own colour: red (1, 0, 0, 1) by (1, 1, 1, 0.5).
    ASSERT_EQ(draws.size(), 2u);
    expectNear(draws[0].transform.apply({0, 0}), {1, 2});
    EXPECT_EQ(draws[0].color, engine::Color(1, 0, 0, 0.5f));
}

TYPED_TEST(SkeletonComponentTest, StartingAnimationPlaysWhenTheComponentStarts) {
    auto& other = this->engine.createObject("Other");
    auto* s = other.template addComponent<TypeParam>();
    s->setSkeletonData(testSkeleton());
    // Set after addComponent but before the first tick, which is when the component starts and
    // reads both fields.
    s->startingAnimation = "wave";
    s->startingLoop = true;
    this->engine.tick();
    ASSERT_NE(s->state()->current(0), nullptr);
    EXPECT_EQ(s->state()->current(0)->animationName(), "wave");
    EXPECT_TRUE(s->state()->current(0)->loop());
}

TEST(SkeletonComponentEmptyTest, WithoutASkeletonNothingPlays) {
    Engine engine;
    auto* s = engine.createObject("Empty").addComponent<SkeletonAnimation>();
    // The refused call is expected to log. The switch is global, so it has to be turned back on
    // for the tests that follow.
    engine::setConsoleLogging(false);
    EXPECT_EQ(s->setAnimation(0, "wave", false), nullptr);
    engine::setConsoleLogging(true);
    EXPECT_FALSE(s->findBone("arm"));
    EXPECT_TRUE(s->drawList().empty());
    engine.tick();
}

}  // namespace
