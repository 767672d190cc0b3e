#pragma once
// Something a canvas draws in its object's RectTransform: an image or a text.
// A graphic with raycastTarget set is what the UI ray cast finds.

#include <vector>

#include "platform/engine/render/draw_command.h"
#include "platform/engine/core/object.h"

namespace engine {

class RectTransform;
class TextCache;

struct UiDrawContext {
    Vec2 screenSize;
    // Multiplies the graphic's colour: canvas-group alpha, button tints.
    Color tint = Color::white();
    TextCache& text;
};

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // The RectTransform on the same object (null when there is none: nothing is drawn).
    RectTransform* rectTransform() const;

    // Appends the graphic's triangles in screen pixels, y up.
    virtual void appendUi(std::vector<TriangleBatch>& out, const UiDrawContext& context) const = 0;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine
