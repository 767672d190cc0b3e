/*
 * Checks that SkeletonIk holds a named bone at the pointer's world position while the skeleton is
 * posed. The fixture builds the hero switched off, and each test wakes it, moves the scripted
 * pointer, runs a frame and compares the bone with the camera's own conversion of the same pixel.
 * Other tests replace the skeleton, disable or destroy the ik, or name a bone that does not exist.
 */
#include "puzzles/draw_move_erase/skeleton_ik.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/log.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "support/skeleton_fixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class SkeletonIkTest : public ::testing::Test {
protected:
    SkeletonIkTest() {
        engine::Screen::of(engine).setSize(1080, 1920);
        auto& cam = engine.createObject("Main Camera");
        cam.setTag(engine::Camera::kMainTag);
        cam.transform().setLocalPosition({0, 0, -10});
        camera = cam.addComponent<engine::Camera>();
        engine::Input::install(engine).addBackend(input);

        // Built switched off so that the fields are set before it wakes.
        hero = &engine.createObject("Hero");
        hero->setActive(false);
        // Offset, rotation and scale all differ from the identity, so a bone placed without
        // converting from world to skeleton space would miss the pointer.
        hero->transform().setLocalPosition({1, -2, 0});
        hero->transform().setLocalRotation(30);
        hero->transform().setLocalScale({2, 2, 1});
        skeleton = hero->addComponent<engine::SkeletonAnimation>();
        skeleton->setSkeletonData(testing_support::testSkeleton());
        ik = hero->addComponent<SkeletonIk>();
        ik->boneName = "hand";
    }

    // Moves the pointer to `screen` and runs a frame.
    void pointAt(Vec2 screen) {
        // The event carries the number of the frame that tick() is about to run, so the bone has
        // followed by the time this returns.
        input->push(engine.frameCount(), engine::InputEvent::pointerMove(screen));
        engine.tick();
    }
    Vec2 pointerWorld(Vec2 screen) const { return camera->screenToWorld(Vec3(screen)).xy(); }
    static void expectNear(Vec2 a, Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    }

    engine::Engine engine;
    std::shared_ptr<engine::ScriptedInput> input = std::make_shared<engine::ScriptedInput>();
    engine::Camera* camera = nullptr;
    engine::GameObject* hero = nullptr;
    engine::SkeletonAnimation* skeleton = nullptr;
    SkeletonIk* ik = nullptr;
};

TEST_F(SkeletonIkTest, TheBoneFollowsThePointerWhileAnAnimationPlays) {
    hero->setActive(true);
    ASSERT_TRUE(ik->bone);
    skeleton->setAnimation(0, "wave", true);
    // The centre of the 1080 by 1920 screen, then points towards two opposite corners.
    for (Vec2 screen : {Vec2{540, 960}, Vec2{100, 1500}, Vec2{900, 300}}) {
        pointAt(screen);
        expectNear(ik->bone.worldPosition(), pointerWorld(screen));
    }
}

TEST_F(SkeletonIkTest, AReplacedSkeletonIsFollowedThroughItsOwnBone) {
    hero->setActive(true);
    skeleton->setSkeletonData(testing_support::testSkeleton());
    // Replacing the data empties the bone handle at once; the next frame finds the bone again by
    // name in the new skeleton.
    EXPECT_FALSE(ik->bone);
    pointAt({200, 200});
    ASSERT_TRUE(ik->bone);
    expectNear(ik->bone.worldPosition(), pointerWorld({200, 200}));
}

TEST_F(SkeletonIkTest, ADisabledIkLeavesTheBoneToTheAnimation) {
    hero->setActive(true);
    engine.tick();
    Vec2 rest = ik->bone.worldPosition();
    ik->setEnabled(false);
    pointAt({100, 100});
    expectNear(ik->bone.worldPosition(), rest);
}

TEST_F(SkeletonIkTest, AnUnknownBoneIsReportedAndIgnored) {
    // The expected warning is kept off the console but still reaches the sink. Both settings
    // outlive the test, so they are undone below; the sink also refers to a local counter.
    engine::setConsoleLogging(false);
    int warnings = 0;
    auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Warning) {
            ++warnings;
            EXPECT_EQ(text, "SkeletonIk: no bone \"tail\" on Hero");
        }
    });
    // Must come before the hero wakes, as it replaces the name set by the fixture.
    ik->boneName = "tail";
    hero->setActive(true);
    pointAt({100, 100});
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    // Waking and running a frame give one warning between them, not one each.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(ik->bone);
}

TEST_F(SkeletonIkTest, DestroyingTheIkStopsItsHandler) {
    hero->setActive(true);
    engine.destroy(*ik);
    engine.tick();
    // The skeleton outlives the ik, so the ik has to take its own handler off onPose when it goes.
    EXPECT_EQ(skeleton->onPose.size(), 0u);
    pointAt({100, 100});  // a handler left behind would touch a freed component
}

}  // namespace
