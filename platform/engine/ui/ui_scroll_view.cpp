/*
 * Scrolls by changing the content's anchoredPosition and finds the limits by comparing the screen
 * boxes of content and viewport. The boxes are in pixels and anchoredPosition is in canvas units,
 * so shifts are divided by the canvas scale. The normalized position is the share of the overflow
 * that lies below the viewport.
 */
#include "platform/engine/ui/ui_scroll_view.h"

#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

namespace {
float canvasScale(const GameObject& o, Vec2 screen) {
    Canvas* c = Canvas::rootOf(o);
    return c ? c->scaleFactor(screen) : 1.0f;
}
}  // namespace

RectTransform* ScrollView::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject().getComponent<RectTransform>();
}

void ScrollView::scrollBy(Vec2 delta, Vec2 screen) {
    RectTransform* c = content();
    if (!c) return;
    float k = canvasScale(gameObject(), screen);
    Vec2 move{horizontal ? delta.x / k : 0, vertical ? delta.y / k : 0};
    c->setAnchoredPosition(c->anchoredPosition() + move);
    clampContent(screen);
}

void ScrollView::clampContent(Vec2 screen) {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return;
    Rect cr = c->screenRect(screen), vr = v->screenRect(screen);
    // The shift in pixels that brings the content back. Clamping 0 between the two edge
    // differences leaves content that covers the view alone: view 0..100 and content 20..220 give
    // limits -120 and -20, so the shift is -20.
    Vec2 fix{};
    // Content narrower than the view sits at its left, shorter at its top.
    if (cr.width <= vr.width)
        fix.x = vr.x - cr.x;
    else
        fix.x = std::clamp(0.0f, vr.x + vr.width - (cr.x + cr.width), vr.x - cr.x);
    float cTop = cr.y + cr.height, vTop = vr.y + vr.height;
    if (cr.height <= vr.height)
        fix.y = vTop - cTop;
    else
        fix.y = std::clamp(0.0f, vTop - cTop, vr.y - cr.y);
    // An axis that is switched off keeps its position, even out of range.
    if (!horizontal) fix.x = 0;
    if (!vertical) fix.y = 0;
    float k = canvasScale(gameObject(), screen);
    if (fix.x != 0 || fix.y != 0) c->setAnchoredPosition(c->anchoredPosition() + fix / k);
}

float ScrollView::verticalNormalizedPosition(Vec2 screen) const {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return 1;
    Rect cr = c->screenRect(screen), vr = v->screenRect(screen);
    float range = cr.height - vr.height;
    if (range <= 0) return 1;
    // Content 300 high from y -50 and a view 100 high from 0: 50 / 200 = 0.25.
    return clamp01((vr.y - cr.y) / range);
}

void ScrollView::setVerticalNormalizedPosition(float position, Vec2 screen) {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return;
    Rect cr = c->screenRect(screen), vr = v->screenRect(screen);
    float range = cr.height - vr.height;
    if (range <= 0) return clampContent(screen);
    // At 1 the content's bottom lies the whole overflow below the view's, so the tops meet; at 0
    // the bottoms meet.
    float wantBottom = vr.y - clamp01(position) * range;
    float k = canvasScale(gameObject(), screen);
    c->setAnchoredPosition(c->anchoredPosition() + Vec2{0, (wantBottom - cr.y) / k});
}

}  // namespace engine
