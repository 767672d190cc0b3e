#include "platform/engine/animation/skeleton_pose.h"

#include <gtest/gtest.h>

#include "support/skeleton_fixture.h"

using engine::SkeletonPose;
using engine::Vec2;
using testing_support::testSkeleton;

namespace {

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(SkeletonPoseTest, TransformsComposeDownTheParentChain) {
    SkeletonPose pose(testSkeleton());
    // The arm stands at (2, 0) turned up; the hand sits one unit along it.
    expectNear(pose.findBone("arm")->skeletonPosition(), {2, 0});
    expectNear(pose.findBone("hand")->skeletonPosition(), {2, 1});
    EXPECT_NEAR(pose.findBone("hand")->skeletonRotation(), 90, 1e-4);

    pose.findBone("root")->setLocalPosition({1, 1});
    pose.findBone("root")->setLocalRotation(-90);
    pose.updateTransforms();
    // Turning the root back down lays the arm flat again: the hand is (1, 0) from it.
    expectNear(pose.findBone("arm")->skeletonPosition(), {1, -1});
    expectNear(pose.findBone("hand")->skeletonPosition(), {2, -1});
}

TEST(SkeletonPoseTest, SkeletonPositionGoesThroughTheParent) {
    SkeletonPose pose(testSkeleton());
    auto* hand = pose.findBone("hand");
    hand->setSkeletonPosition({2, 5});
    expectNear(hand->skeletonPosition(), {2, 5});
    // In the arm's turned frame, 5 units up is 5 units along its x.
    expectNear(hand->localPosition(), {5, 0});
}

TEST(SkeletonPoseTest, SetupPoseUndoesChanges) {
    SkeletonPose pose(testSkeleton());
    pose.findBone("arm")->setLocalRotation(10);
    pose.findSlot("body")->setColor(engine::Color::clear());
    pose.setToSetupPose();
    EXPECT_EQ(pose.findBone("arm")->localRotation(), 90);
    EXPECT_EQ(pose.findSlot("body")->color(), engine::Color(1, 0, 0, 1));
}

TEST(SkeletonPoseTest, DrawListHoldsSpriteSlotsBackToFront) {
    SkeletonPose pose(testSkeleton());
    std::vector<engine::SlotDraw> draws;
    auto toWorld = engine::Affine2::trs({10, 0}, 0, {2, 2});
    pose.drawList(toWorld, engine::Color(1, 1, 1, 0.5f), draws);
    ASSERT_EQ(draws.size(), 2u);  // the marker slot has no sprite
    EXPECT_EQ(draws[0].slot->name(), "body");
    EXPECT_EQ(draws[1].slot->name(), "glove");
    EXPECT_EQ(draws[0].color, engine::Color(1, 0, 0, 0.5f));
    // The glove sits 0.5 along the hand, whose x is stretched 2× and turned up.
    expectNear(draws[1].transform.apply({0, 0}), {10 + 2 * 2, 2 * 2});
}

}  // namespace
