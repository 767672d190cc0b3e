/*
 * Checks how a camera turns screen pixels into world positions and back, and which camera counts
 * as the main one. The fixture owns an engine, and makeCamera() puts a tagged or untagged
 * orthographic camera into it. The conversions depend on the camera's position and size and on the
 * engine's one Screen, so a test that needs another window size sets it before converting. The
 * last test follows the main camera through enabling, deactivation, destruction and retagging.
 */
#include "platform/engine/render/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

using engine::Camera;
using engine::Engine;
using engine::GameObject;
using engine::Screen;
using engine::Vec2;
using engine::Vec3;

namespace {

class CameraTest : public testing::Test {
protected:
    // The engine owns the object and its camera, so the returned reference is good only until that
    // object is destroyed.
    Camera& makeCamera(Vec3 at = {0, 0, -10}, float size = 5, bool main = true) {
        GameObject& o = engine.createObject("Main Camera");
        if (main) o.setTag(Camera::kMainTag);
        o.transform().setLocalPosition(at);
        auto* c = o.addComponent<Camera>();
        c->setOrthographicSize(size);
        return *c;
    }
    // GoogleTest builds a new fixture for each test, so neither the screen size nor any camera
    // carries over from one test to the next.
    Engine engine;
};

TEST_F(CameraTest, ScreenDefaultsToPortraitPhone) {
    Screen& s = Screen::of(engine);
    EXPECT_EQ(s.width(), 1080);
    EXPECT_EQ(s.height(), 1920);
    EXPECT_EQ(&Screen::of(engine), &s);
    // Both sides are raised to at least 1, which keeps the ratio of width to height defined.
    s.setSize(0, -3);  // a minimised window
    EXPECT_EQ(s.width(), 1);
    EXPECT_EQ(s.height(), 1);
}

TEST_F(CameraTest, ScreenCornersMapToTheVisibleRectangle) {
    Camera& cam = makeCamera({2, 1, -10}, 8);
    engine::Rect r = cam.visibleRect();
    // The size is half the visible height, and half the width follows from the aspect ratio: 8 *
    // 1080 / 1920 = 4.5. The camera at (2, 1) therefore sees x from -2.5 to 6.5 and y from -7 to
    // 9.
    const float halfW = 8.0f * 1080 / 1920;
    EXPECT_FLOAT_EQ(r.width, 2 * halfW);
    EXPECT_FLOAT_EQ(r.height, 16);
    EXPECT_FLOAT_EQ(r.center().x, 2);
    EXPECT_FLOAT_EQ(r.center().y, 1);
    // Bottom-left origin, y up.
    Vec3 bottomLeft = cam.screenToWorld(Vec3{0, 0, 0});
    EXPECT_FLOAT_EQ(bottomLeft.x, 2 - halfW);
    EXPECT_FLOAT_EQ(bottomLeft.y, 1 - 8);
    Vec3 topRight = cam.screenToWorld(Vec3{1080, 1920, 0});
    EXPECT_FLOAT_EQ(topRight.x, 2 + halfW);
    EXPECT_FLOAT_EQ(topRight.y, 1 + 8);
    Vec3 middle = cam.screenToWorld(Vec3{540, 960, 10});
    EXPECT_FLOAT_EQ(middle.x, 2);
    EXPECT_FLOAT_EQ(middle.y, 1);
    EXPECT_FLOAT_EQ(middle.z, 0);  // ten units in front of a camera at -10
}

TEST_F(CameraTest, ScreenWorldRoundTrips) {
    struct Case {
        std::string name;
        Vec3 camAt;
        float size;
        Vec2 screenSize;
        Vec2 screen;
    };
    const std::vector<Case> cases = {
        {"centre of a phone", {0, 0, -10}, 5, {1080, 1920}, {540, 960}},
        {"corner of a phone", {0, 0, -10}, 8.89f, {1080, 1920}, {0, 1920}},
        {"moved camera", {-3.5f, 12, -10}, 2, {1080, 1920}, {17, 1803}},
        {"landscape window", {1, 1, -5}, 3, {1920, 1080}, {1919, 1}},
        {"off-screen point", {0, 0, -10}, 5, {720, 1280}, {-100, 1500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The size stays on the engine's Screen from one case to the next, so it has to be set
        // again before this case converts anything.
        Screen::of(engine).setSize(static_cast<int>(c.screenSize.x),
                                   static_cast<int>(c.screenSize.y));
        Camera& cam = makeCamera(c.camAt, c.size);
        Vec3 world = cam.screenToWorld(Vec3{c.screen.x, c.screen.y, 10});
        Vec3 back = cam.worldToScreen(world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(back.z, 10, 1e-4f);
        Vec2 vp = cam.screenToViewport(c.screen);
        // Viewport coordinates are the pixel divided by the screen size and are not clamped: -100
        // on a screen 720 wide gives about -0.139.
        EXPECT_NEAR(vp.x, c.screen.x / c.screenSize.x, 1e-6f);
        EXPECT_NEAR(vp.y, c.screen.y / c.screenSize.y, 1e-6f);
        Vec2 fromVp = cam.viewportToScreen(vp);
        EXPECT_NEAR(fromVp.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(fromVp.y, c.screen.y, 1e-2f);
        // Taken away at once, so the cameras of earlier cases do not pile up in the shared engine.
        engine.destroyImmediate(cam.gameObject());
    }
}

TEST_F(CameraTest, FitToSceneWidthOnAPhone) {
    // A scene ten units wide on a 1080 x 1920 screen.
    EXPECT_NEAR(engine::orthographicSizeForWidth(10, 1080, 1920), 8.889f, 1e-3f);
    // Half the height that shows the wanted width: 10 * 1920 / 1080 / 2 = 8.889.
    Camera& cam = makeCamera({0, 0, -10}, engine::orthographicSizeForWidth(10, 1080, 1920));
    EXPECT_NEAR(cam.visibleRect().width, 10, 1e-4f);
    // A screen without width has no aspect ratio, and the answer is 0 instead of a division by
    // zero.
    EXPECT_EQ(engine::orthographicSizeForWidth(10, 0, 1920), 0);
}

TEST_F(CameraTest, RayGoesThroughTheScreenPointAlongZ) {
    Camera& cam = makeCamera({0, 0, -10}, 5);
    engine::Ray ray = cam.screenPointToRay({1080, 960});
    // Pixel 1080 is the right edge, 2.8125 units from the middle, and pixel 960 is half the
    // height, hence y = 0. The ray starts at the camera's own depth.
    EXPECT_FLOAT_EQ(ray.origin.x, 5.0f * 1080 / 1920);
    EXPECT_FLOAT_EQ(ray.origin.y, 0);
    EXPECT_FLOAT_EQ(ray.origin.z, -10);
    EXPECT_EQ(ray.direction, (Vec3{0, 0, 1}));
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera& untagged = makeCamera({}, 5, false);
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera& first = makeCamera();
    Camera& second = makeCamera();
    EXPECT_EQ(Camera::main(engine), &first);
    // A disabled component and an inactive object each rule a camera out, so the two are tried one
    // at a time.
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(engine), &second);
    first.setEnabled(true);
    first.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(engine), &second);
    engine.destroy(second.gameObject());
    EXPECT_EQ(Camera::main(engine), nullptr);  // gone as soon as its destruction is asked
    // The first camera is still inactive here and the second is gone, so only the new tag can make
    // this one main. The tag counts even though it was set after the camera was added.
    untagged.gameObject().setTag(Camera::kMainTag);
    EXPECT_EQ(Camera::main(engine), &untagged);
}

}  // namespace
