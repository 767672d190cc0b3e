#pragma once
// Where a UI element sits in its parent's rectangle, as in every UI toolkit of
// this kind: anchors (0..1 of the parent's rectangle) that its corners follow,
// a pivot (0..1 of its own rectangle) it is placed, rotated and scaled about,
// the pivot's position relative to the anchors, and the size beyond what the
// anchors span. The object's Transform adds its local rotation and scale about
// the pivot; its local position is not used by the UI.

#include <array>

#include "platform/engine/core/object.h"

namespace engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 a) { anchorMin_ = a; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 a) { anchorMax_ = a; }
    void setAnchors(Vec2 min, Vec2 max) { anchorMin_ = min; anchorMax_ = max; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 p) { pivot_ = p; }
    // Canvas units from the anchor point to the pivot.
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
    // Canvas units added to the span of the anchors.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 s) { sizeDelta_ = s; }
    // Sets sizeDelta so that the rectangle has this size (canvas units) on a
    // screen of that size; with point anchors the size is the sizeDelta.
    void setSize(Vec2 size, Vec2 screenSize = {1080, 1920});

    // The parent's rectangle size (the canvas's for a top element), canvas units.
    Vec2 parentSize(Vec2 screenSize) const;
    // Own size, canvas units.
    Vec2 size(Vec2 screenSize) const;
    // Own rectangle in its own space, the pivot at the origin.
    Rect rect(Vec2 screenSize) const;
    // Own space to canvas units, through the parents.
    Affine2 localToCanvas(Vec2 screenSize) const;
    // Own space to screen pixels (y up).
    Affine2 localToScreen(Vec2 screenSize) const;
    // The four corners in screen pixels, counter-clockwise from the bottom left.
    std::array<Vec2, 4> screenCorners(Vec2 screenSize) const;
    // The box around the corners in screen pixels.
    Rect screenRect(Vec2 screenSize) const;
    // Whether a screen point lies in the rectangle (edges included).
    bool containsScreenPoint(Vec2 point, Vec2 screenSize) const;

    // The RectTransform of the parent object, or null at the top of a canvas.
    RectTransform* parentRect() const;

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace engine
