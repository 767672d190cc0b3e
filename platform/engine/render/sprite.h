#pragma once
// A sprite: a rectangle of pixels in a shared texture, placed in the world by
// its pivot and its pixels-per-unit. World space is y-up, so the pivot (0, 0)
// is the bottom-left corner of the rectangle and (1, 1) its top-right corner;
// the rectangle itself is in texture pixels, rows from the top.

#include <memory>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/render/texture.h"

namespace engine {

inline constexpr float kDefaultPixelsPerUnit = 100.0f;

class Sprite {
public:
    // `rect` is clipped to the texture; `pixelsPerUnit` must be positive.
    Sprite(std::shared_ptr<Texture> texture, IntRect rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = kDefaultPixelsPerUnit);
    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> whole(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                         float pixelsPerUnit = kDefaultPixelsPerUnit);

    // Shared with every other sprite cut from the same texture.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    IntRect rect() const { return rect_; }
    // Normalised within the rectangle, y up.
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    // Size in world units: pixels ÷ pixels-per-unit.
    Vec2 size() const;
    // The sprite's box in its own space, with the pivot at the origin.
    Rect localBounds() const;
    // Texture coordinates (0..1, v down from the top row) of the rectangle.
    Rect uvRect() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    std::shared_ptr<Texture> texture_;
    IntRect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
};

}  // namespace engine
