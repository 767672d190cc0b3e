/*
 * Works out size and placement on demand by recursing through the parent RectTransforms up to the
 * canvas, whose rectangle ends the recursion. No result is cached, so a changed anchor or screen
 * size shows in the next call, and each query pays for the walk again. The screen queries combine
 * rect, the element in its own space, with localToScreen.
 */
#include "platform/engine/ui/ui_rect_transform.h"

#include "platform/engine/ui/ui_canvas.h"

namespace engine {

namespace {

// The canvas space of an element with no RectTransform parent.
Rect topRect(const GameObject& object, Vec2 screenSize) {
    if (Canvas* c = Canvas::rootOf(object)) return c->canvasRect(screenSize);
    return {0, 0, screenSize.x, screenSize.y};
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    // An object with its own Canvas counts as a top element even when its parent has a
    // RectTransform.
    if (!p || gameObject().getComponent<Canvas>()) return nullptr;
    return p->getComponent<RectTransform>();
}

void RectTransform::setSize(Vec2 size, Vec2 screenSize) {
    Vec2 parent = parentSize(screenSize);
    // The inverse of size(): in a parent 400 wide with anchors 0 and 1, a wanted width of 300
    // stores -100.
    sizeDelta_ = {size.x - parent.x * (anchorMax_.x - anchorMin_.x), size.y - parent.y * (anchorMax_.y - anchorMin_.y)};
}

Vec2 RectTransform::parentSize(Vec2 screenSize) const {
    if (RectTransform* p = parentRect()) return p->size(screenSize);
    Rect r = topRect(gameObject(), screenSize);
    return {r.width, r.height};
}

Vec2 RectTransform::size(Vec2 screenSize) const {
    if (gameObject().getComponent<Canvas>()) {
        Rect r = topRect(gameObject(), screenSize);
        return {r.width, r.height};
    }
    Vec2 p = parentSize(screenSize);
    return {p.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, p.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect(Vec2 screenSize) const {
    if (gameObject().getComponent<Canvas>()) return topRect(gameObject(), screenSize);
    Vec2 s = size(screenSize);
    // A width of 100 with pivot 0.5 runs from -50 to 50, so rotation and scale about the origin
    // turn about the pivot.
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Affine2 RectTransform::localToCanvas(Vec2 screenSize) const {
    if (gameObject().getComponent<Canvas>()) return {};
    RectTransform* p = parentRect();
    Rect parent = p ? p->rect(screenSize) : topRect(gameObject(), screenSize);
    // The anchor point in the parent's space, the pivot's share of the way between the anchors.
    // Parent x -200, width 400, anchors 0 and 1, pivot 0.5: -200 + 400 * 0.5 = 0.
    Vec2 ref{parent.x + parent.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
             parent.y + parent.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
    const Transform& t = transform();
    Vec3 s = t.localScale();
    Affine2 local = Affine2::trs(ref + anchoredPosition_, t.localRotation(), {s.x, s.y});
    // The parent's matrix stands on the left, so a point takes its own transform first and then
    // follows the parent's rotation and scale.
    return p ? p->localToCanvas(screenSize) * local : local;
}

Affine2 RectTransform::localToScreen(Vec2 screenSize) const {
    Canvas* c = Canvas::rootOf(gameObject());
    float k = c ? c->scaleFactor(screenSize) : 1.0f;
    return Affine2{k, 0, 0, k, 0, 0} * localToCanvas(screenSize);
}

std::array<Vec2, 4> RectTransform::screenCorners(Vec2 screenSize) const {
    Rect r = rect(screenSize);
    Affine2 m = localToScreen(screenSize);
    return {m.apply(r.min()), m.apply({r.x + r.width, r.y}), m.apply(r.max()), m.apply({r.x, r.y + r.height})};
}

Rect RectTransform::screenRect(Vec2 screenSize) const {
    auto c = screenCorners(screenSize);
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::fromMinMax(lo, hi);
}

bool RectTransform::containsScreenPoint(Vec2 point, Vec2 screenSize) const {
    Affine2 m = localToScreen(screenSize);
    // A flattened element (scale 0, as popups start) covers nothing.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    // Testing in the element's own space makes rotation need no special case; the check above
    // ensures that the inverse exists.
    Vec2 local = m.inverse().apply(point);
    Rect r = rect(screenSize);
    const float eps = 1e-3f;
    return local.x >= r.x - eps && local.x <= r.x + r.width + eps && local.y >= r.y - eps &&
           local.y <= r.y + r.height + eps;
}

}  // namespace engine
