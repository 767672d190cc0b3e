#pragma once
// Draws a sprite at its object's transform, in a colour, mirrored on request.

#include <memory>

#include "platform/engine/render/renderer.h"
#include "platform/engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    // Null draws nothing.
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    // Multiplies the sprite's pixels; alpha fades it.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool on) { flipY_ = on; }

    // The sprite's box in world space (axis-aligned around the transformed corners).
    Rect worldBounds() const;

    void appendGeometry(std::vector<TriangleBatch>& out, RenderContext& context) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

// Two triangles covering `local` (y up) under `toWorld`, with `uv` (v down) laid
// on it; flips mirror the texture coordinates.
void appendQuad(TriangleBatch& batch, const Affine2& toWorld, Rect local, Rect uv, Color color,
                bool flipX = false, bool flipY = false);

}  // namespace engine
