/*
 * Draws a list of triangle batches on the CPU into a frame of 8-bit pixels whose colours are
 * already multiplied by alpha. draw() fills the frame with the clear colour and takes the commands
 * in order: plain batches go straight to the frame through drawBatch(), while a masked run is
 * collected and handed to drawMaskedGroup(). That one draws content and mask into two scratch
 * layers, reused from group to group, and blends the content over the frame where the mask lets it
 * through. picture() divides the alpha out again for a straight-alpha texture.
 */
#include "platform/engine/render/software_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine {

namespace {

// Vertex positions are snapped to 1/256 pixel, so the inside test is exact
// integer arithmetic and shared edges are decided the same way for both
// triangles that meet there.
constexpr int kSubpixelBits = 8;
// A position of 1.5 pixels becomes 384 units.
constexpr float kSubpixels = 1 << kSubpixelBits;
// Positions beyond this many pixels from the origin are not drawn (they would
// overflow the edge arithmetic); no list has them.
constexpr float kMaxCoordinate = 1 << 22;

// A colour scaled by its own alpha, the form in which corners and texels can be mixed linearly
// without transparent ones tinting the result.
struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

Premultiplied premultiply(Color c) {
    // Clamping before multiplying keeps each channel at or below alpha: white at alpha 0.5 becomes
    // 0.5 in all four.
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return {std::clamp(c.r, 0.0f, 1.0f) * a, std::clamp(c.g, 0.0f, 1.0f) * a, std::clamp(c.b, 0.0f, 1.0f) * a, a};
}

// A texture's pixels, read without going through the texture for every texel.
struct Sampler {
    // Borrowed from the texture, so a sampler must not outlive it or a change of its pixel
    // storage.
    const Rgba8* pixels;
    int width, height;
    bool point;

    explicit Sampler(const Texture& t)
        : pixels(t.pixels().data()), width(t.width()), height(t.height()), point(t.filter() == TextureFilter::Point) {}

    // Does no bounds check; sample() clamps its coordinates first.
    const Rgba8& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    static Premultiplied premultiplied(const Rgba8& p) {
        // k folds two steps into one factor, byte to 0..1 and times alpha: 255 at alpha 128 gives
        // about 0.502.
        const float a = p.a / 255.0f, k = a / 255.0f;
        return {p.r * k, p.g * k, p.b * k, a};
    }

    Premultiplied sample(Vec2 uv) const {
        if (point) {
            // The clamp repeats the border texel outside 0..1 and also catches the far edge: at
            // width 4, u = 1 gives 4, which becomes 3.
            int x = std::clamp(static_cast<int>(std::floor(uv.x * width)), 0, width - 1);
            int y = std::clamp(static_cast<int>(std::floor(uv.y * height)), 0, height - 1);
            return premultiplied(at(x, y));
        }
        // Texel centres lie at half positions, hence the shift: at width 4, u = 0.5 gives 1.5, an
        // even mix of texels 1 and 2.
        const float fx = uv.x * width - 0.5f, fy = uv.y * height - 0.5f;
        const float x0f = std::floor(fx), y0f = std::floor(fy);
        const float tx = fx - x0f, ty = fy - y0f;
        const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
        // Each neighbour is clamped by itself, after the fractions are taken: at u = 0 the pair is
        // -1 and 0, and both become texel 0.
        const int xa = std::clamp(x0, 0, width - 1), xb = std::clamp(x0 + 1, 0, width - 1);
        const int ya = std::clamp(y0, 0, height - 1), yb = std::clamp(y0 + 1, 0, height - 1);
        const Rgba8 &q00 = at(xa, ya), &q10 = at(xb, ya), &q01 = at(xa, yb), &q11 = at(xb, yb);
        // Four transparent texels mix to nothing whatever their weights, and drawBatch() skips a
        // sample with no alpha.
        if ((q00.a | q10.a | q01.a | q11.a) == 0) return {};
        const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
        // Each texel weighs in by its alpha: the premultiplied mix.
        const float a00 = w00 * q00.a, a10 = w10 * q10.a, a01 = w01 * q01.a, a11 = w11 * q11.a;
        // Colour sums hold a colour byte times an alpha byte, so they are divided by 255 twice;
        // the alpha sum only once.
        constexpr float k = 1.0f / (255.0f * 255.0f);
        return {(a00 * q00.r + a10 * q10.r + a01 * q01.r + a11 * q11.r) * k,
                (a00 * q00.g + a10 * q10.g + a01 * q01.g + a11 * q11.g) * k,
                (a00 * q00.b + a10 * q10.b + a01 * q01.b + a11 * q11.b) * k, (a00 + a10 + a01 + a11) / 255.0f};
    }
};

// Rounds to nearest; the upper clamp is needed because 1.0 gives 255.5 before the cast.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

// `src` over the pixel.
void over(Rgba8& dst, const Premultiplied& src) {
    if (src.a >= 1.0f) {
        dst = {byte(src.r), byte(src.g), byte(src.b), 255};
        return;
    }
    // Colours on both sides are premultiplied, so only the destination is scaled: white at alpha
    // 0.5 over opaque black gives 128 in each colour and alpha 255.
    const float keep = 1.0f - src.a;
    auto channel = [&](float s, std::uint8_t d) { return byte(s + d / 255.0f * keep); };
    dst = {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), channel(src.a, dst.a)};
}

struct Fixed {
    // In units of 1/256 pixel; 64 bits because products of two coordinate differences can come
    // near 2^62.
    std::int64_t x, y;
};

// Twice the signed area of (a, b, p): positive when p lies to the inside of
// the edge a → b of a triangle wound the positive way.
std::int64_t edge(const Fixed& a, const Fixed& b, std::int64_t px, std::int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// A pixel centre exactly on an edge belongs to the triangle only for its top
// and left edges; the triangle on the other side sees the edge reversed.
bool topLeft(const Fixed& a, const Fixed& b) {
    std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    // With positive winding, the inside of an edge with dy < 0 lies towards larger x, making it a
    // left edge; the inside of a level edge with dx > 0 lies towards larger y, making it a top
    // edge.
    return dy < 0 || (dy == 0 && dx > 0);
}

IntRect intersect(IntRect a, IntRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch count as not overlapping, so no negative or zero-sided result
    // gets out.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whole pixels under the batch's vertices.
IntRect pixelsUnder(const TriangleBatch& b, IntRect frame) {
    if (b.vertices.empty()) return {};
    float x0 = b.vertices[0].position.x, y0 = b.vertices[0].position.y, x1 = x0, y1 = y0;
    for (const Vertex& v : b.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    // Clamped before the casts below, since converting a float outside the range of int is
    // undefined.
    x0 = std::clamp(x0, -kMaxCoordinate, kMaxCoordinate);
    y0 = std::clamp(y0, -kMaxCoordinate, kMaxCoordinate);
    x1 = std::clamp(x1, -kMaxCoordinate, kMaxCoordinate);
    y1 = std::clamp(y1, -kMaxCoordinate, kMaxCoordinate);
    // Rounds outwards: an extent from 2.3 to 5.1 starts at 2 and is 4 wide, covering pixels 2 to
    // 5.
    IntRect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    r.width = static_cast<int>(std::ceil(x1)) - r.x;
    r.height = static_cast<int>(std::ceil(y1)) - r.y;
    return intersect(r, frame);
}

}  // namespace

SoftwareRasteriser::SoftwareRasteriser(int width, int height) {
    frame_.width = std::clamp(width, 1, kMaxSide);
    frame_.height = std::clamp(height, 1, kMaxSide);
    frame_.pixels.assign(static_cast<std::size_t>(frame_.width) * frame_.height, Rgba8{});
}

// Expects a region inside the layer and does not check it; the boxes passed in were already cut to
// the frame.
void SoftwareRasteriser::Layer::clear(IntRect region) {
    for (int y = region.y; y < region.y + region.height; ++y)
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + region.x, region.width, Rgba8{});
}

void SoftwareRasteriser::draw(const DrawList& list) {
    Premultiplied bg = premultiply(list.clearColor);
    std::fill(frame_.pixels.begin(), frame_.pixels.end(), Rgba8{byte(bg.r), byte(bg.g), byte(bg.b), byte(bg.a)});
    const IntRect whole{0, 0, frame_.width, frame_.height};
    const auto& cmds = list.commands;
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        const DrawCommand& c = cmds[i];
        if (c.kind == DrawCommandKind::MaskBegin) {
            std::vector<const DrawCommand*> group;
            std::size_t j = i + 1;
            // Collects up to the next MaskEnd, or to the end of the list when there is none. Only
            // triangle commands are kept, as pointers into the list.
            for (; j < cmds.size() && cmds[j].kind != DrawCommandKind::MaskEnd; ++j)
                if (cmds[j].kind == DrawCommandKind::Triangles) group.push_back(&cmds[j]);
            drawMaskedGroup(c, group);
            // Lands on the MaskEnd, which the loop's own increment then steps past.
            i = j;
            continue;
        }
        if (c.kind != DrawCommandKind::Triangles) continue;
        // Cutting the clip to the frame is required: drawBatch() writes wherever its clip allows,
        // without checking the layer's size.
        drawBatch(frame_, c.batch, c.clip ? intersect(*c.clip, whole) : whole);
    }
}

// Takes the vertices three at a time, snaps them to the subpixel grid, gives them one winding,
// then tests each pixel centre in the clipped bounding box against the three edges. The clip must
// lie within the layer.
void SoftwareRasteriser::drawBatch(Layer& layer, const TriangleBatch& batch, IntRect clip) const {
    if (clip.empty()) return;
    const Texture* texture = batch.texture.get();
    // An empty texture has no texel to clamp to, so the whole batch is dropped.
    if (texture && (texture->width() <= 0 || texture->height() <= 0)) return;
    std::optional<Sampler> sampler;
    if (texture) sampler.emplace(*texture);
    const auto& v = batch.vertices;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vertex* t[3] = {&v[i], &v[i + 1], &v[i + 2]};
        Fixed p[3] = {};
        // One vertex that is not finite or is too far out drops the whole triangle; clipping it
        // would need new vertices.
        bool drawable = true;
        for (int k = 0; k < 3; ++k) {
            Vec2 at = t[k]->position;
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > kMaxCoordinate ||
                std::fabs(at.y) > kMaxCoordinate)
                drawable = false;
            else
                p[k] = {std::llround(at.x * kSubpixels), std::llround(at.y * kSubpixels)};
        }
        if (!drawable) continue;
        std::int64_t area = edge(p[0], p[1], p[2].x, p[2].y);
        // Covers corners that collapse onto one line after snapping, and protects the division by
        // area below.
        if (area == 0) continue;
        // Both windings are drawn. Positions and vertices must be swapped together, or colours and
        // uv would go to the wrong corners.
        if (area < 0) {
            std::swap(p[1], p[2]);
            std::swap(t[1], t[2]);
            area = -area;
        }
        // Edge k is the one facing vertex k; its function is vertex k's weight times the area.
        const Fixed* from[3] = {&p[1], &p[2], &p[0]};
        const Fixed* to[3] = {&p[2], &p[0], &p[1]};
        // Edge values are integers, so a bias of -1 turns "at least 0" into "above 0". A centre
        // exactly on a shared edge gives 0 in both triangles, and only the one seeing it as top or
        // left takes it.
        std::int64_t bias[3];
        for (int k = 0; k < 3; ++k) bias[k] = topLeft(*from[k], *to[k]) ? 0 : -1;

        std::int64_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
        std::int64_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
        // The shift rounds down for negative positions too: 384 gives pixel 1, -1 gives pixel -1,
        // which the clip then raises.
        int x0 = std::max<std::int64_t>(clip.x, minX >> kSubpixelBits);
        int x1 = std::min<std::int64_t>(clip.x + clip.width - 1, maxX >> kSubpixelBits);
        int y0 = std::max<std::int64_t>(clip.y, minY >> kSubpixelBits);
        int y1 = std::min<std::int64_t>(clip.y + clip.height - 1, maxY >> kSubpixelBits);
        if (x0 > x1 || y0 > y1) continue;

        Premultiplied colour[3];
        // Premultiplied before they are interpolated, so a fully transparent corner adds none of
        // its colour.
        for (int k = 0; k < 3; ++k) colour[k] = premultiply(t[k]->color);
        // Plain colour, the same at every corner (backgrounds, fills): one colour for the triangle.
        const bool flat = !texture && t[0]->color == t[1]->color && t[1]->color == t[2]->color;
        if (flat && colour[0].a <= 0.0f) continue;
        const bool opaque = flat && colour[0].a >= 1.0f;
        const Rgba8 solid{byte(colour[0].r), byte(colour[0].g), byte(colour[0].b), 255};
        // Edge values can be far too large for exact floats, so the ratio is formed in double and
        // narrowed only as a weight between 0 and 1.
        const double inverseArea = 1.0 / static_cast<double>(area);
        const std::int64_t half = 1 << (kSubpixelBits - 1), step = 1 << kSubpixelBits;
        for (int y = y0; y <= y1; ++y) {
            // The pixel's centre in subpixel units: row 3 gives 3 * 256 + 128 = 896.
            const std::int64_t cy = static_cast<std::int64_t>(y) * step + half;
            const std::int64_t cx = static_cast<std::int64_t>(x0) * step + half;
            std::int64_t e[3], dx[3];
            for (int k = 0; k < 3; ++k) {
                e[k] = edge(*from[k], *to[k], cx, cy);
                // The edge function is linear, so one pixel to the right changes it by a fixed
                // integer amount. Adding that along the row is exact and gathers no rounding
                // error.
                dx[k] = -(to[k]->y - from[k]->y) * step;
            }
            Rgba8* row = &layer.pixels[static_cast<std::size_t>(y) * layer.width];
            // The edge values advance in the loop header so that each continue below still moves
            // them on with x.
            for (int x = x0; x <= x1; ++x, e[0] += dx[0], e[1] += dx[1], e[2] += dx[2]) {
                if (e[0] + bias[0] < 0 || e[1] + bias[1] < 0 || e[2] + bias[2] < 0) continue;
                if (opaque) {
                    row[x] = solid;
                    continue;
                }
                if (flat) {
                    over(row[x], colour[0]);
                    continue;
                }
                const float w0 = static_cast<float>(e[0] * inverseArea), w1 = static_cast<float>(e[1] * inverseArea);
                // Taken as the remainder so the three weights add up to one.
                const float w2 = 1.0f - w0 - w1;
                Premultiplied src{w0 * colour[0].r + w1 * colour[1].r + w2 * colour[2].r,
                                  w0 * colour[0].g + w1 * colour[1].g + w2 * colour[2].g,
                                  w0 * colour[0].b + w1 * colour[1].b + w2 * colour[2].b,
                                  w0 * colour[0].a + w1 * colour[1].a + w2 * colour[2].a};
                if (sampler) {
                    Vec2 uv{w0 * t[0]->uv.x + w1 * t[1]->uv.x + w2 * t[2]->uv.x,
                            w0 * t[0]->uv.y + w1 * t[1]->uv.y + w2 * t[2]->uv.y};
                    Premultiplied s = sampler->sample(uv);
                    if (s.a <= 0.0f) continue;
                    // A premultiplied colour times a premultiplied tint is the premultiplied product.
                    src = {s.r * src.r, s.g * src.g, s.b * src.b, s.a * src.a};
                }
                if (src.a <= 0.0f) continue;
                over(row[x], src);
            }
        }
    }
}

// Blends the group's content together in a layer of its own, then lets each finished pixel through
// or not by the mask's alpha there. The mask decides only whether a pixel shows; it does not fade
// it.
void SoftwareRasteriser::drawMaskedGroup(const DrawCommand& begin, const std::vector<const DrawCommand*>& group) {
    const IntRect whole{0, 0, frame_.width, frame_.height};
    IntRect groupBox, maskBox;
    for (const DrawCommand* c : group) groupBox = IntRect::unite(groupBox, pixelsUnder(c->batch, whole));
    for (const auto& b : begin.mask) maskBox = IntRect::unite(maskBox, pixelsUnder(b, whole));
    const bool inside = begin.maskMode == MaskInteraction::VisibleInsideMask;
    // Inside the mask nothing can show beyond the mask's box, so the overlap is enough; outside
    // it, the group's whole box may show.
    IntRect region = inside ? intersect(groupBox, maskBox) : groupBox;
    if (region.empty()) return;

    for (Layer* l : {&group_, &mask_}) {
        if (l->width != frame_.width || l->height != frame_.height) {
            l->width = frame_.width;
            l->height = frame_.height;
            l->pixels.assign(frame_.pixels.size(), Rgba8{});
        } else {
            // Both layers need both boxes cleared: mask_ is read across the group's box, and
            // leftovers from an earlier group there would count as mask. Old pixels elsewhere may
            // stay, as they are not read.
            l->clear(IntRect::unite(groupBox, maskBox));
        }
    }
    for (const DrawCommand* c : group) drawBatch(group_, c->batch, c->clip ? intersect(*c->clip, whole) : whole);
    for (const auto& b : begin.mask) drawBatch(mask_, b, whole);

    // On the byte scale a cutoff of 0.5 gives 127.5, rounded to 128, so a mask alpha of 129 counts
    // as covered and 128 does not.
    const int cutoff = static_cast<int>(std::lround(begin.alphaCutoff * 255.0f));
    for (int y = region.y; y < region.y + region.height; ++y)
        for (int x = region.x; x < region.x + region.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * frame_.width + x;
            const Rgba8 p = group_.pixels[i];
            // Comparing with inside serves both modes: covered pixels pass when inside is true,
            // uncovered ones when it is false.
            if (p.a == 0 || (mask_.pixels[i].a > cutoff) != inside) continue;
            // The layer already holds premultiplied values, so they are only scaled to 0..1.
            over(frame_.pixels[i], {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f});
        }
}

Texture SoftwareRasteriser::picture() const {
    std::vector<Rgba8> straight(frame_.pixels.size());
    for (std::size_t i = 0; i < straight.size(); ++i) {
        Rgba8 p = frame_.pixels[i];
        // Leaves the pixel all zero and avoids dividing by a zero alpha.
        if (p.a == 0) continue;
        if (p.a == 255) {
            straight[i] = p;
            continue;
        }
        auto channel = [&](std::uint8_t c) {
            // Adding half the alpha rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128.
            // The limit of 255 covers a colour byte larger than its alpha.
            return static_cast<std::uint8_t>(std::min(255, (c * 255 + p.a / 2) / p.a));
        };
        straight[i] = {channel(p.r), channel(p.g), channel(p.b), p.a};
    }
    return Texture(frame_.width, frame_.height, std::move(straight));
}

}  // namespace engine
