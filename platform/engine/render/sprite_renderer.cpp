/*
 * Turns a sprite into textured world-space triangles, plus the extra layers its material's look
 * asks for. appendGeometry() reads the transform and the sprite's local box once, then pushes a
 * batch for each layer, with appendQuad() placing the corners. The layers share that transform and
 * the flips, so they stay aligned. Batches are appended from back to front, the outline before the
 * sprite and the flash after it.
 */
#include "platform/engine/render/sprite_renderer.h"

#include <cmath>

#include "platform/engine/render/look_cache.h"

namespace engine {

void appendQuad(TriangleBatch& batch, const Affine2& toWorld, Rect local, Rect uv, Color color, bool flipX,
                bool flipY) {
    // v runs down the texture while local y runs up, so the bottom corners take the larger v.
    float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    Vertex bl{toWorld.apply({local.x, local.y}), {u0, vBottom}, color};
    Vertex br{toWorld.apply({local.x + local.width, local.y}), {u1, vBottom}, color};
    Vertex tr{toWorld.apply({local.x + local.width, local.y + local.height}), {u1, vTop}, color};
    Vertex tl{toWorld.apply({local.x, local.y + local.height}), {u0, vTop}, color};
    batch.vertices.insert(batch.vertices.end(), {bl, br, tr, bl, tr, tl});
}

Rect SpriteRenderer::worldBounds() const {
    if (!sprite_) return {};
    Rect b = sprite_->localBounds();
    Affine2 m = transform().localToWorld();
    // Under rotation any corner can become the extreme one, so all four are transformed: a unit
    // square turned 45 degrees needs a box about 1.41 wide.
    Vec2 c[4] = {m.apply(b.min()), m.apply({b.x + b.width, b.y}), m.apply(b.max()), m.apply({b.x, b.y + b.height})};
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::fromMinMax(lo, hi);
}

void SpriteRenderer::appendGeometry(std::vector<TriangleBatch>& out, RenderContext& context) const {
    if (!sprite_ || sprite_->rect().empty()) return;
    const Affine2 toWorld = transform().localToWorld();
    const Rect local = sprite_->localBounds();
    const Material& m = material();
    auto plain = [&](Color c) {
        TriangleBatch b{sprite_->texture(), {}};
        appendQuad(b, toWorld, local, sprite_->uvRect(), c, flipX_, flipY_);
        out.push_back(std::move(b));
    };
    // The silhouette picture is made from the sprite's rect alone, so it is laid on with the full
    // 0..1 range instead of the sprite's uvRect().
    auto silhouette = [&](Color c) {
        TriangleBatch b{context.looks.silhouette(sprite_->texture(), sprite_->rect()), {}};
        appendQuad(b, toWorld, local, {0, 0, 1, 1}, c, flipX_, flipY_);
        out.push_back(std::move(b));
    };
    switch (m.look) {
        case MaterialLook::Normal:
            plain(color_);
            break;
        case MaterialLook::Outline: {
            int radius = std::max(1, static_cast<int>(std::lround(m.outlineWidth)));
            // The radius is in picture pixels and the quad in world units: a radius of 3 at 100
            // pixels per unit grows the box by 0.03 on each side.
            float pad = static_cast<float>(radius) / sprite_->pixelsPerUnit();
            Rect grown{local.x - pad, local.y - pad, local.width + 2 * pad, local.height + 2 * pad};
            TriangleBatch b{context.looks.outline(sprite_->texture(), sprite_->rect(), radius), {}};
            // Multiplying by the renderer's alpha makes the outline fade together with the sprite.
            appendQuad(b, toWorld, grown, {0, 0, 1, 1}, m.outlineColor.withAlpha(m.outlineColor.a * color_.a),
                       flipX_, flipY_);
            out.push_back(std::move(b));
            plain(color_);
            break;
        }
        case MaterialLook::Splash:
            silhouette(m.splashColor.withAlpha(m.splashColor.a * color_.a));
            break;
        case MaterialLook::Flash:
            plain(color_);
            if (m.flashAmount > 0) silhouette({1, 1, 1, clamp01(m.flashAmount) * color_.a});
            break;
    }
}

}  // namespace engine
