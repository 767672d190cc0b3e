/*
 * Converts between screen pixels, viewport fractions and world units for an orthographic camera.
 * Each conversion reads the screen size anew, and the world ones also go through visibleRect(), so
 * a resize or a moved camera counts from the next call. Screen::of() installs the screen service
 * on demand; the camera only reads it and otherwise uses the default size.
 */
#include "platform/engine/render/camera.h"

#include <algorithm>
#include <memory>

#include "platform/engine/core/engine.h"

namespace engine {

// ---------------------------------------------------------------- Screen

Screen& Screen::of(Engine& engine) {
    if (Screen* s = engine.service<Screen>()) return *s;
    auto made = std::make_shared<Screen>();
    engine.setService<Screen>(made);
    return *made;
}

void Screen::setSize(int width, int height) {
    // The floor of one keeps aspect() and the camera's divisions by screen size away from zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// ---------------------------------------------------------------- Camera

Camera* Camera::main(const Engine& engine) {
    // Nothing here changes objects, so the engine's own list is walked.
    for (Component* c : engine.componentsOfType<Camera>()) {
        if (c->enabled() && c->gameObject().compareTag(kMainTag)) return static_cast<Camera*>(c);
    }
    return nullptr;
}

Vec2 Camera::screenSize() const {
    const Screen* s = engine().service<Screen>();
    if (!s)
        return {static_cast<float>(Screen::kDefaultWidth),
                static_cast<float>(Screen::kDefaultHeight)};
    return {static_cast<float>(s->width()), static_cast<float>(s->height())};
}

Rect Camera::visibleRect() const {
    Vec2 screen = screenSize();
    float halfH = orthographicSize_;
    // Width follows from height: size 5 on a 1080x1920 screen gives 5 * 1080 / 1920 = 2.8125.
    float halfW = halfH * screen.x / screen.y;
    Vec2 c = transform().position().xy();
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
    Vec2 size = screenSize();
    Rect r = visibleRect();
    return {r.x + screen.x / size.x * r.width, r.y + screen.y / size.y * r.height,
            transform().position().z + screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    Vec2 size = screenSize();
    Rect r = visibleRect();
    // Inverse of screenToWorld(); needs a nonzero orthographic size, as it divides by the
    // rectangle's sides.
    return {(world.x - r.x) / r.width * size.x, (world.y - r.y) / r.height * size.y,
            world.z - transform().position().z};
}

Vec2 Camera::screenToViewport(Vec2 screen) const {
    Vec2 size = screenSize();
    return {screen.x / size.x, screen.y / size.y};
}

Vec2 Camera::viewportToScreen(Vec2 viewport) const {
    Vec2 size = screenSize();
    return {viewport.x * size.x, viewport.y * size.y};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    return {screenToWorld(Vec3{screen}), {0, 0, 1}};
}

float orthographicSizeForWidth(float sceneWidth, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 0;
    // Width 5.625 on 1080x1920 gives 5.625 * 1920 / 1080 * 0.5 = 5.
    return sceneWidth * static_cast<float>(screenHeight) / static_cast<float>(screenWidth) * 0.5f;
}

}  // namespace engine
