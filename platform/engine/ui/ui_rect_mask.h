#pragma once
// Clips everything below its object to its RectTransform's rectangle, for
// drawing and for the UI ray cast (a scroll view's viewport carries one).

#include <optional>

#include "platform/engine/core/object.h"

namespace engine {

class RectMask : public Component {
public:
    // The clip for `object` in screen pixels (y up): the intersection of the
    // enabled masks above it (its own object's included); nothing when none.
    static std::optional<Rect> clipOf(const GameObject& object, Vec2 screenSize);
};

}  // namespace engine
