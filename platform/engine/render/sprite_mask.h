#pragma once
// A sprite whose alpha marks an area of the screen. It is not drawn itself;
// renderers whose mask interaction is "visible inside" show only within the
// area of the masks that affect them, "visible outside" only beyond it. A mask
// affects every such renderer, or with a custom range only those sorted above
// the back bound and up to the front bound (sorting layer, then order).

#include <memory>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/sprite.h"

namespace engine {

class SpriteMask : public Component {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    // Mask pixels with alpha above this (0..1) are inside.
    float alphaCutoff() const { return alphaCutoff_; }
    void setAlphaCutoff(float cutoff) { alphaCutoff_ = clamp01(cutoff); }

    struct Bound {
        std::string sortingLayerName = "Default";
        int order = 0;
    };
    bool isCustomRange() const { return customRange_; }
    // Affects renderers above `back` and up to `front`.
    void setCustomRange(Bound back, Bound front) {
        customRange_ = true;
        back_ = std::move(back);
        front_ = std::move(front);
    }
    void clearCustomRange() { customRange_ = false; }

    // Whether this mask acts on a renderer at that order.
    bool affects(RendererOrder order) const;
    // The mask's area as triangles in world space (its alpha is the area).
    void appendGeometry(std::vector<TriangleBatch>& out) const;

private:
    std::shared_ptr<Sprite> sprite_;
    float alphaCutoff_ = 0.2f;
    bool customRange_ = false;
    Bound back_, front_;
};

}  // namespace engine
