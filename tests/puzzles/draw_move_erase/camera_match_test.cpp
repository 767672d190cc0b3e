/*
 * Checks how CameraMatch sizes an orthographic camera so that a scene fits the screen. The
 * parameterized cases call the static fitSize formula with plain numbers; the fixture then goes
 * through a real engine, where adding the component applies the fit at once and FixCameraFit
 * repeats it. The screen size and the Camera must be in place before CameraMatch is added.
 */
#include "puzzles/draw_move_erase/camera_match.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace {

// Filled by position in the list below: screen pixels first, then scene units, then the expected
// half-height.
struct Fit {
    int width, height;
    float sceneWidth, sceneHeight;
    float size;
};

class CameraMatchFit : public ::testing::TestWithParam<Fit> {};

TEST_P(CameraMatchFit, TakesTheLargerOfTheTwoTerms) {
    const Fit& f = GetParam();
    EXPECT_NEAR(CameraMatch::fitSize(f.sceneWidth, f.sceneHeight, f.width, f.height), f.size,
                1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CameraMatchFit,
    ::testing::Values(
        // a = sceneWidth / W × H / 2 wins on every portrait screen of a square scene.
        Fit{1080, 1920, 10, 10, 8.8889f},  // b = 2.8125
        Fit{1080, 2400, 10, 10, 11.1111f}, Fit{1536, 2048, 10, 10, 6.6667f},
        Fit{1080, 1080, 10, 10, 5.0f},  // square: both terms are 5
        Fit{1080, 1920, 6, 10, 5.3333f},
        // b = sceneHeight / H × W / 2 wins when the screen is wider than the scene.
        Fit{1080, 1920, 2, 10, 2.8125f},
        Fit{1920, 1080, 10, 10, 8.8889f},  // landscape: b, though 5 would show the height
        Fit{2400, 1080, 10, 10, 11.1111f}));

class CameraMatchTest : public ::testing::Test {
protected:
    // Leaves CameraMatch off, so each test decides when the first fit runs.
    engine::GameObject& cameraObject(int width, int height) {
        engine::Screen::of(engine).setSize(width, height);
        auto& o = engine.createObject("Main Camera");
        o.setTag(engine::Camera::kMainTag);
        o.transform().setLocalPosition({0, 0, -10});
        camera = o.addComponent<engine::Camera>();
        return o;
    }
    engine::Engine engine;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraMatchTest, FitsWhenCreatedSoThatTheSceneWidthFillsThePortraitScreen) {
    auto& o = cameraObject(1080, 1920);
    o.addComponent<CameraMatch>();
    EXPECT_NEAR(camera->orthographicSize(), 8.8889f, 1e-3f);
    // The size is half the visible height, so the width is 2 × 8.8889 × 1080 / 1920 = 10, the
    // scene width used when none is set.
    EXPECT_NEAR(camera->visibleRect().width, 10.0f, 1e-3f);
}

TEST_F(CameraMatchTest, RefitsOnDemandAfterTheScreenChanges) {
    auto& o = cameraObject(1080, 1920);
    auto* match = o.addComponent<CameraMatch>();
    engine::Screen::of(engine).setSize(1080, 2400);
    match->FixCameraFit();
    EXPECT_NEAR(camera->orthographicSize(), 11.1111f, 1e-3f);
}

TEST_F(CameraMatchTest, WithoutACameraItWarnsAndDoesNothing) {
    engine::setConsoleLogging(false);
    int warnings = 0;
    // The sink writes to a local by reference, so it must be removed before the test returns.
    auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string&) {
        warnings += level == engine::LogLevel::Warning;
    });
    engine.createObject("Empty").addComponent<CameraMatch>();
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    EXPECT_EQ(warnings, 1);
}

}  // namespace
