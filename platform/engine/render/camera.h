#pragma once
// The screen and the orthographic camera that maps it onto the world.
//
// Screen positions are in pixels with the origin at the bottom-left corner of
// the screen and y growing upwards; (width, height) is the top-right corner.
// The camera sits at its object's world position looking along +z (a camera at
// z = -10 sees objects at z = 0); its rotation and scale are not applied.

#include <string>

#include "platform/engine/physics/geometry.h"
#include "platform/engine/core/object.h"

namespace engine {

class Engine;

// Size of the screen in pixels; a service the window backend sets.
class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    // The engine's screen, installed with the default size on first use.
    static Screen& of(Engine& engine);

    int width() const { return width_; }
    int height() const { return height_; }
    // Width over height.
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Sizes below one pixel are raised to one (a minimised window reports 0).
    void setSize(int width, int height);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

class Camera : public Component {
public:
    // The tag that marks the main camera.
    static constexpr const char* kMainTag = "MainCamera";

    // The first camera, in creation order, that is alive, enabled, on an active
    // object and tagged main; null when there is none. Valid for this frame.
    static Camera* main(const Engine& engine);

    // Half the visible height, world units.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    // What the renderer clears the screen to before drawing through this camera.
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }

    // Screen size this camera renders to (the engine's Screen).
    Vec2 screenSize() const;
    // Screen pixels to world. `screen.z` is the distance in front of the camera,
    // so the result's z is the camera's z plus it.
    Vec3 screenToWorld(Vec3 screen) const;
    // World to screen pixels; z is the distance in front of the camera.
    Vec3 worldToScreen(Vec3 world) const;
    // Screen pixels to 0..1 across the screen (same origin).
    Vec2 screenToViewport(Vec2 screen) const;
    Vec2 viewportToScreen(Vec2 viewport) const;
    // The world rectangle the camera shows.
    Rect visibleRect() const;
    // The ray from the camera's plane through a screen point, along +z.
    Ray screenPointToRay(Vec2 screen) const;

private:
    float orthographicSize_ = 5;
    Color background_{0.192f, 0.302f, 0.475f, 1};
};

// Orthographic size that shows exactly `sceneWidth` world units across a screen
// of the given pixel size (width / aspect / 2).
float orthographicSizeForWidth(float sceneWidth, int screenWidth, int screenHeight);

}  // namespace engine
