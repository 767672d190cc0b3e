/*
 * Cuts a sprite from a texture and derives its world box and texture coordinates on demand from
 * the clipped rectangle, pivot and pixels-per-unit fixed at construction.
 */
#include "platform/engine/render/sprite.h"

#include <cassert>

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, IntRect rect, Vec2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
    assert(texture_ && "a sprite needs a texture");
    assert(pixelsPerUnit > 0 && "pixels per unit must be positive");
    // With asserts compiled out, an empty texture stands in, so the clipping below and uvRect()
    // can dereference it.
    if (!texture_) texture_ = std::make_shared<Texture>(0, 0);
    if (!(pixelsPerUnit_ > 0)) pixelsPerUnit_ = kDefaultPixelsPerUnit;
    rect_ = clipToTexture(*texture_, rect);
}

std::shared_ptr<Sprite> Sprite::whole(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit) {
    IntRect rect = texture ? texture->bounds() : IntRect{};
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

Vec2 Sprite::size() const {
    return {static_cast<float>(rect_.width) / pixelsPerUnit_, static_cast<float>(rect_.height) / pixelsPerUnit_};
}

Rect Sprite::localBounds() const {
    // 200 by 100 pixels at 100 per unit with a centred pivot gives {-1, -0.5, 2, 1}.
    Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect Sprite::uvRect() const {
    // The floor of 1 avoids dividing by zero for an empty texture.
    float w = static_cast<float>(std::max(texture_->width(), 1));
    float h = static_cast<float>(std::max(texture_->height(), 1));
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
