/*
 * Looks the RectTransform up on the object at each call, caching nothing.
 */
#include "platform/engine/ui/ui_graphic.h"

#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

}  // namespace engine
