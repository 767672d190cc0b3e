#pragma once
// A viewport onto a larger content rectangle that the player drags. The
// content moves with the pointer along the enabled axes and is held so that it
// always covers the viewport (content smaller than the viewport stays at the
// top-left). The viewport clips its content (give it a RectMask).

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

class ScrollView : public Component {
public:
    bool horizontal = false;
    bool vertical = true;

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* rt) { content_.reset(rt); }
    // The scroll view's own RectTransform unless set.
    RectTransform* viewport() const;
    void setViewport(RectTransform* rt) { viewport_.reset(rt); }

    // Moves the content by a pointer movement in screen pixels (y up), then holds it in range.
    void scrollBy(Vec2 screenDelta, Vec2 screenSize);
    // Brings the content back in range.
    void clampContent(Vec2 screenSize);
    // 1 shows the top of the content, 0 its bottom.
    float verticalNormalizedPosition(Vec2 screenSize) const;
    void setVerticalNormalizedPosition(float position, Vec2 screenSize);

private:
    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
};

}  // namespace engine
