/*
 * Works out how a UI tree maps to the screen and which of its parts are to be drawn. Screen size
 * and reference resolution give a scale, which in turn gives the canvas rectangle. Root canvases
 * are found by looking up the parent chain, and graphics are gathered by walking down from the
 * canvas's object.
 */
#include "platform/engine/ui/ui_canvas.h"

#include <cmath>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/sorting_layers.h"
#include "platform/engine/ui/ui_graphic.h"

namespace engine {

int Canvas::sortingLayerIndex() const { return SortingLayers::of(engine()).indexOrDefault(sortingLayerName_); }

Camera* Canvas::worldCamera() const { return camera_.get(); }

void Canvas::setWorldCamera(Camera* camera) { camera_.reset(camera); }

bool Canvas::drawsThroughCamera() const {
    Camera* c = camera_.get();
    return renderMode_ == CanvasRenderMode::ScreenSpaceCamera && c && c->isAlive() && c->isActiveAndEnabled();
}

float Canvas::scaleFactor(Vec2 screen) const {
    // Without usable sizes the logarithms and the division have no meaning, so units equal pixels.
    if (reference_.x <= 0 || reference_.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blend in log space so that a screen twice as wide and half as tall scales by 1.
    float byWidth = std::log2(screen.x / reference_.x), byHeight = std::log2(screen.y / reference_.y);
    return std::exp2(lerp(byWidth, byHeight, match_));
}

Rect Canvas::canvasRect(Vec2 screen) const {
    float k = scaleFactor(screen);
    // With a 540 × 1920 screen, the default reference and match 0, k is 0.5 and the canvas
    // measures 1080 × 3840 units.
    return {0, 0, screen.x / k, screen.y / k};
}

bool Canvas::isRootAndVisible() const {
    if (!isAlive() || !isActiveAndEnabled()) return false;
    // An outer canvas counts even when it is disabled, so switching it off does not promote the
    // inner one to a root.
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

std::vector<Canvas*> Canvas::rootCanvases(const Engine& engine) {
    std::vector<Canvas*> out;
    for (Canvas* c : engine.findObjectsOfType<Canvas>())
        if (c->isRootAndVisible()) out.push_back(c);
    return out;
}

namespace {
void collect(const GameObject& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy() || !o.isAlive()) return;
    // A switched-off canvas inside another hides what it holds.
    if (auto* c = o.getComponent<Canvas>(); c && !c->enabled()) return;
    // An object's own graphics come before its children's, so children are painted over their
    // parent.
    for (Graphic* g : o.getComponents<Graphic>())
        if (g->isAlive() && g->enabled()) out.push_back(g);
    for (auto& child : o.children()) collect(*child, out);
}
}  // namespace

std::vector<Graphic*> Canvas::graphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    collect(gameObject(), out);
    return out;
}

}  // namespace engine
