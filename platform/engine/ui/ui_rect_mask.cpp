/*
 * Walks from the object up to the root and intersects the screen boxes of the enabled masks it
 * meets.
 */
#include "platform/engine/ui/ui_rect_mask.h"

#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

std::optional<Rect> RectMask::clipOf(const GameObject& object, Vec2 screenSize) {
    std::optional<Rect> clip;
    for (const GameObject* o = &object; o; o = o->parent()) {
        auto* mask = o->getComponent<RectMask>();
        auto* rt = o->getComponent<RectTransform>();
        if (!mask || !mask->enabled() || !rt) continue;
        Rect r = rt->screenRect(screenSize);
        if (!clip) {
            clip = r;
            continue;
        }
        Vec2 lo{std::max(clip->x, r.x), std::max(clip->y, r.y)};
        Vec2 hi{std::min(clip->x + clip->width, r.x + r.width), std::min(clip->y + clip->height, r.y + r.height)};
        // Masks that do not overlap give an empty rectangle, not a negative one: x ranges 0..10
        // and 20..30 give lo 20, hi 10, raised to 20.
        clip = Rect::fromMinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
    }
    return clip;
}

}  // namespace engine
