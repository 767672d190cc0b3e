/*
 * Turns a draw list into SDL calls: draw clears the target, then takes the commands in list order,
 * sending each triangle batch through upload for its texture. Commands between a mask's begin and
 * end are gathered and drawn as one group through two offscreen targets and a CPU pass. The
 * constructor settles premultiplied_ once, and pixel upload, vertex tint, blend mode and mask
 * compositing all follow it, so these must change together. GPU copies are kept by texture id and
 * compared by revision, and those whose source has gone are dropped at the end of draw.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/log.h"

namespace sdl {

using engine::DrawCommand;
using engine::DrawCommandKind;
using engine::MaskInteraction;

namespace {

// Clamps before scaling so that an out-of-range colour cannot wrap round in the cast: 1.2 gives
// 255, and 0.5 gives 127.5, rounded to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Source colour as it is (premultiplied) plus the destination times one minus
// the source's alpha, for colour and alpha alike.
SDL_BlendMode premultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD);
}

// Starts inside out, so the first point added sets all four sides.
struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void add(engine::Vec2 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    void add(const engine::TriangleBatch& b) {
        for (const auto& v : b.vertices) add(v.position);
    }
    // Whole pixels covering the box, clipped to the target.
    SDL_Rect pixels(int width, int height) const {
        // Rounds outwards, so partly covered pixels count: x from 2.3 to 5.1 gives pixels 2 to 6,
        // a width of 4. A box wholly left of the target ends with bx below ax, which the outer max
        // turns into width 0.
        int ax = std::max(0, static_cast<int>(std::floor(x0))), ay = std::max(0, static_cast<int>(std::floor(y0)));
        int bx = std::min(width, static_cast<int>(std::ceil(x1))), by = std::min(height, static_cast<int>(std::ceil(y1)));
        return {ax, ay, std::max(0, bx - ax), std::max(0, by - ay)};
    }
};

SDL_Rect intersect(SDL_Rect a, SDL_Rect b) {
    SDL_Rect out{};
    // Without an overlap the result is all zeros, which drawMaskedGroup recognises by testing the
    // width and height.
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// The clip stays set on the renderer between calls, so a command without one must lift it or it
// would inherit the clip of the command before.
void setClip(SDL_Renderer* r, const std::optional<engine::IntRect>& clip) {
    if (!clip) {
        SDL_RenderSetClipRect(r, nullptr);
        return;
    }
    SDL_Rect rect{clip->x, clip->y, clip->width, clip->height};
    SDL_RenderSetClipRect(r, &rect);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // A renderer tells whether it can blend a mode only when a texture is given it.
    if (SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        // SDL returns 0 only when the renderer supports the mode. If the probe texture cannot be
        // made, premultiplied_ stays false and the built-in blend is used.
        premultiplied_ = SDL_SetTextureBlendMode(probe, premultipliedBlend()) == 0;
        SDL_DestroyTexture(probe);
    }
    // A refused probe is an expected answer, so its message is cleared rather than left for a
    // later SDL_GetError to report.
    SDL_ClearError();
}

// The result points either into the texture or into uploadScratch_, so it must be used before the
// next call or any change to the texture. In a texture 100 wide, a region at (3, 2) starts at byte
// (2 * 100 + 3) * 4 = 812.
const void* SdlRenderer::uploadPixels(const engine::Texture& texture, engine::IntRect region, int& pitch) {
    const int w = texture.width();
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(texture.pixels().data());
    const std::uint8_t* first = pixels + (static_cast<std::size_t>(region.y) * w + region.x) * 4;
    if (!premultiplied_) {
        // Nothing is copied here, so the region's rows still lie a whole texture row apart.
        pitch = w * 4;
        return first;
    }
    pitch = region.width * 4;
    uploadScratch_.resize(static_cast<std::size_t>(region.width) * region.height * 4);
    std::uint8_t* out = uploadScratch_.data();
    for (int y = 0; y < region.height; ++y) {
        const std::uint8_t* in = first + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < region.width; ++x, in += 4, out += 4) {
            const unsigned a = in[3];
            // Adding 127 rounds to nearest. Opaque pixels keep their colour (200 at alpha 255
            // gives 200) and clear ones become black.
            for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>((in[k] * a + 127) / 255);
            out[3] = in[3];
        }
    }
    return uploadScratch_.data();
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, u] : textures_) SDL_DestroyTexture(u.texture);
    for (SDL_Texture* t : {groupTarget_, maskTarget_, composite_})
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SdlRenderer::upload(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    auto it = textures_.find(texture->id());
    // An unchanged revision means the GPU copy is current, so repeated use costs just a lookup.
    if (it != textures_.end() && it->second.revision == texture->revision()) return it->second.texture;

    const int w = texture->width(), h = texture->height();
    int pitch = 0;
    if (it == textures_.end()) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            engine::logError(std::string("a texture could not be made: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, premultiplied_ ? premultipliedBlend() : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, texture->filter() == engine::TextureFilter::Point ? SDL_ScaleModeNearest
                                                                                    : SDL_ScaleModeLinear);
        // The cache holds a weak pointer, so it does not keep the texture alive. Revision 0 is a
        // placeholder, replaced below once the pixels are sent.
        it = textures_.emplace(texture->id(), Uploaded{t, texture, 0}).first;
        const void* pixels = uploadPixels(*texture, texture->bounds(), pitch);
        SDL_UpdateTexture(t, nullptr, pixels, pitch);
        ++stats_.fullUploads;
        stats_.uploadedPixels += static_cast<std::uint64_t>(w) * h;
    } else {
        engine::IntRect d = texture->dirtyRegion();
        // Changed with no dirty region left means another uploader took it: copy all.
        if (d.empty() || (d.width == w && d.height == h)) {
            const void* pixels = uploadPixels(*texture, texture->bounds(), pitch);
            SDL_UpdateTexture(it->second.texture, nullptr, pixels, pitch);
            ++stats_.fullUploads;
            stats_.uploadedPixels += static_cast<std::uint64_t>(w) * h;
        } else {
            // The rectangle says where the pixels land; the pointer from uploadPixels already
            // starts at the region's first pixel.
            SDL_Rect rect{d.x, d.y, d.width, d.height};
            const void* pixels = uploadPixels(*texture, d, pitch);
            SDL_UpdateTexture(it->second.texture, &rect, pixels, pitch);
            ++stats_.partialUploads;
            stats_.uploadedPixels += static_cast<std::uint64_t>(d.width) * d.height;
        }
    }
    // Revision and dirty region are settled together: the next call returns early until the
    // texture changes, and then the region covers just the newer changes.
    it->second.revision = texture->revision();
    texture->clearDirty();
    return it->second.texture;
}

void SdlRenderer::collectGarbage() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            SDL_DestroyTexture(it->second.texture);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
            // steps forward itself only when nothing was removed.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::drawBatch(const engine::TriangleBatch& batch) {
    if (batch.vertices.size() < 3) return;
    SDL_Texture* t = nullptr;
    if (batch.texture) {
        t = upload(batch.texture);
        // A batch whose texture cannot be uploaded is dropped; going on with a null texture would
        // paint its triangles in plain vertex colour.
        if (!t) return;
    }
    std::vector<SDL_Vertex> v(batch.vertices.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        const engine::Vertex& in = batch.vertices[i];
        v[i].position = {in.position.x, in.position.y};
        // A premultiplied texture takes a premultiplied tint; plain colour keeps the ordinary blend.
        const float k = t && premultiplied_ ? std::clamp(in.color.a, 0.0f, 1.0f) : 1.0f;
        // With premultiplied textures, red 1.0 at alpha 0.5 is sent as 128 and 128; alpha itself
        // is never scaled by k.
        v[i].color = {channel(in.color.r * k), channel(in.color.g * k), channel(in.color.b * k), channel(in.color.a)};
        // SDL refuses coordinates outside 0..1; the list promises them, rounding may not.
        v[i].tex_coord = {std::clamp(in.uv.x, 0.0f, 1.0f), std::clamp(in.uv.y, 0.0f, 1.0f)};
    }
    // SDL rejects a count that is not a multiple of three, so leftover vertices are cut off: 7
    // become 6.
    int count = static_cast<int>(v.size() / 3 * 3);
    if (SDL_RenderGeometry(renderer_, t, v.data(), count, nullptr, 0) != 0)
        engine::logError(std::string("triangles could not be drawn: ") + SDL_GetError());
}

// Reuses the texture in the slot while its size matches, otherwise replaces it. A failed creation
// leaves the slot null, so the next call tries again. Streaming is for the composite, which the
// CPU fills; the other two are rendered into.
SDL_Texture* SdlRenderer::target(SDL_Texture*& slot, int width, int height, bool streaming) {
    if (slot) {
        int w = 0, h = 0;
        SDL_QueryTexture(slot, nullptr, nullptr, &w, &h);
        if (w == width && h == height) return slot;
        SDL_DestroyTexture(slot);
    }
    slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                             streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET, width, height);
    if (slot) SDL_SetTextureBlendMode(slot, premultiplied_ ? premultipliedBlend() : SDL_BLENDMODE_BLEND);
    return slot;
}

void SdlRenderer::drawMaskedGroup(const DrawCommand& begin, const std::vector<const DrawCommand*>& group, int width,
                                  int height) {
    ++stats_.maskGroups;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Texture* content = target(groupTarget_, width, height, false);
    SDL_Texture* mask = target(maskTarget_, width, height, false);
    SDL_Texture* composite = target(composite_, width, height, true);
    // Leaves before the render target is switched, so there is nothing to restore; the group is
    // simply missing from the frame.
    if (!content || !mask || !composite) {
        engine::logError(std::string("a masked group could not be drawn: ") + SDL_GetError());
        return;
    }
    // The group on a clear target: its colours come out premultiplied by alpha.
    Box groupBox, maskBox;
    SDL_SetRenderTarget(renderer_, content);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    for (const DrawCommand* c : group) {
        setClip(renderer_, c->clip);
        drawBatch(c->batch);
        groupBox.add(c->batch);
    }
    SDL_SetRenderTarget(renderer_, mask);
    // The mask shapes are drawn whole: clips belonging to the group's commands do not apply to
    // them.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    for (const auto& b : begin.mask) {
        drawBatch(b);
        maskBox.add(b);
    }

    const bool inside = begin.maskMode == MaskInteraction::VisibleInsideMask;
    SDL_Rect region = groupBox.pixels(width, height);
    // Inside a mask, nothing beyond the mask's box can survive, so less is read back: a group
    // across 0 to 100 with a mask across 40 to 200 needs just 40 to 100. In the other mode pixels
    // beyond the mask stay, so the whole group box is needed.
    if (inside) region = intersect(region, maskBox.pixels(width, height));
    if (region.w > 0 && region.h > 0) {
        const std::size_t n = static_cast<std::size_t>(region.w) * region.h * 4;
        groupPixels_.resize(n);
        maskPixels_.resize(n);
        SDL_SetRenderTarget(renderer_, content);
        SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_RGBA32, groupPixels_.data(), region.w * 4);
        SDL_SetRenderTarget(renderer_, mask);
        SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_RGBA32, maskPixels_.data(), region.w * 4);
        // A cutoff of 0.5 becomes 128, and the test below is strict, so mask alpha 129 is in and
        // 128 is out. With a cutoff of 0, any non-zero alpha is in.
        const int cutoff = static_cast<int>(std::lround(begin.alphaCutoff * 255.0f));
        for (std::size_t i = 0; i < n; i += 4) {
            std::uint8_t* p = &groupPixels_[i];
            bool inMask = maskPixels_[i + 3] > cutoff;
            // One comparison serves both modes. Clear pixels must leave the loop here too, as
            // alpha is the divisor below.
            if (p[3] == 0 || inMask != inside) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            // Composited as drawn (premultiplied), or back to straight alpha for the ordinary blend.
            if (premultiplied_) continue;
            // Colour 100 at alpha 128 becomes 199. The min holds the result within a byte where
            // rounding left a colour above its alpha.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::min(255, p[k] * 255 / p[3]));
        }
        SDL_UpdateTexture(composite, &region, groupPixels_.data(), region.w * 4);
    }
    // The earlier target must be back before the copy. No clip is needed then, as the group's
    // clips already cut its content.
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Copies only the region just written, since the rest of the composite may hold pixels of
    // earlier groups.
    if (region.w > 0 && region.h > 0) SDL_RenderCopy(renderer_, composite, &region, &region);
}

void SdlRenderer::draw(const engine::DrawList& list) {
    const engine::Color& bg = list.clearColor;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, channel(bg.r), channel(bg.g), channel(bg.b), channel(bg.a));
    SDL_RenderClear(renderer_);

    const auto& cmds = list.commands;
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        const DrawCommand& c = cmds[i];
        if (c.kind == DrawCommandKind::MaskBegin) {
            std::vector<const DrawCommand*> group;
            std::size_t j = i + 1;
            // A group without an end runs to the end of the list. Commands of other kinds inside
            // it are skipped.
            for (; j < cmds.size() && cmds[j].kind != DrawCommandKind::MaskEnd; ++j)
                if (cmds[j].kind == DrawCommandKind::Triangles) group.push_back(&cmds[j]);
            drawMaskedGroup(c, group, list.width, list.height);
            // Leaves i on the mask's end, and the loop's own increment moves past it, so the group
            // is not drawn a second time.
            i = j;
            continue;
        }
        if (c.kind != DrawCommandKind::Triangles) continue;
        setClip(renderer_, c.clip);
        drawBatch(c.batch);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    collectGarbage();
}

}  // namespace sdl
