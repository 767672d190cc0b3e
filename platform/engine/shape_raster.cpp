/*
 * Draws a shape description into a new texture by measuring, for each pixel, the signed distance
 * to the shape's edge. The picture size comes from the shape's extents, and a distance function is
 * then chosen by kind, working in a space with its origin at the bottom-left of the picture and y
 * up. Pixels clear of the edges take one colour from a single distance; those near the outer edge
 * or the inner rim of the outline are averaged from a grid of samples. The colours are summed
 * weighted by alpha and divided by it again before they are stored.
 */
#include "platform/engine/shape_raster.h"

#include <cmath>
#include <functional>

namespace engine {

namespace {

constexpr int kSamplesPerAxis = 4;
// Half a pixel's diagonal: a pixel whose centre is farther than this from every
// edge lies wholly on one side of it.
constexpr float kHalfDiagonal = 0.7072f;

// Rounds up so a fractional extent keeps its last partly covered pixel: 12.2 gives 13. An extent
// of zero or less still gives 1, and a shape beyond kMaxShapeSide is cut off, not scaled down.
int side(float extent) { return std::clamp(static_cast<int>(std::ceil(extent)), 1, kMaxShapeSide); }

Vec2 boundsMin(const std::vector<Vec2>& points) {
    // Starts from the first point, not from zero, which would stretch the bounds of a polygon
    // lying away from the origin.
    Vec2 lo{points.empty() ? 0 : points[0].x, points.empty() ? 0 : points[0].y};
    for (Vec2 p : points) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    return lo;
}

Vec2 boundsMax(const std::vector<Vec2>& points) {
    Vec2 hi{points.empty() ? 0 : points[0].x, points.empty() ? 0 : points[0].y};
    for (Vec2 p : points) hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    return hi;
}

// Signed distance to a box whose corners are rounded: the box is shrunk by the radius and the
// radius is taken off the result. With half size (10, 5) and no radius, a point 3 to the right of
// the right edge's middle has q = (3, -5) and distance 3, while the centre has q = (-10, -5) and
// distance -5.
float boxDistance(Vec2 p, Vec2 centre, Vec2 half, float cornerRadius) {
    Vec2 q{std::fabs(p.x - centre.x) - half.x + cornerRadius, std::fabs(p.y - centre.y) - half.y + cornerRadius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.length() + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

// Signed distance to the edge, negative inside. For the ellipse it is the
// first-order estimate, exact on the edge and close to it nearby.
using DistanceFn = std::function<float(Vec2)>;

DistanceFn distanceFor(const ShapeDesc& s, const std::vector<Vec2>& polygon) {
    switch (s.kind) {
        case ShapeKind::Rect: {
            Vec2 half{s.width / 2, s.height / 2};
            return [half](Vec2 p) { return boxDistance(p, half, half, 0); };
        }
        case ShapeKind::RoundRect: {
            Vec2 half{s.width / 2, s.height / 2};
            // A radius above half the shorter side would turn the shrunken box inside out.
            float r = std::clamp(s.radius, 0.0f, std::min(half.x, half.y));
            return [half, r](Vec2 p) { return boxDistance(p, half, half, r); };
        }
        case ShapeKind::Circle: {
            float r = s.radius;
            return [r](Vec2 p) { return (p - Vec2{r, r}).length() - r; };
        }
        case ShapeKind::Ellipse: {
            Vec2 radii{s.width / 2, s.height / 2};
            return [radii](Vec2 p) {
                Vec2 d = p - radii;
                Vec2 q{d.x / radii.x, d.y / radii.y};
                float len = q.length();
                // At the centre the gradient has no direction and its formula divides by zero, so
                // the shorter radius stands in as the depth.
                if (len < 1e-6f) return -std::min(radii.x, radii.y);
                Vec2 grad{q.x / radii.x / len, q.y / radii.y / len};
                // Dividing by the gradient turns the scaled excess into pixels. With radii (4, 2)
                // and a point 5 to the right of the centre, len is 1.25 and the gradient 0.25,
                // which gives 1.
                return (len - 1) / grad.length();
            };
        }
        case ShapeKind::Polygon:
            // Holds the polygon by reference, so the vector must outlive the returned function.
            return [&polygon](Vec2 p) {
                float best = INFINITY;
                bool inside = false;
                // j trails i and starts at the last point, so the closing edge is included.
                for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
                    Vec2 a = polygon[j], b = polygon[i];
                    Vec2 ab = b - a;
                    // Projects the point onto the edge and keeps it between the ends; a
                    // zero-length edge is treated as its single point.
                    float t = ab.sqrLength() > 0 ? clamp01(Vec2::dot(p - a, ab) / ab.sqrLength()) : 0;
                    best = std::min(best, (p - (a + ab * t)).sqrLength());
                    // Even-odd test with a ray to the right: each edge crossed flips inside. The
                    // first condition also rules out horizontal edges, so the division by b.y -
                    // a.y is never by zero.
                    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x) inside = !inside;
                }
                float d = std::sqrt(best);
                return inside ? -d : d;
            };
    }
    // A kind without a case counts as outside everywhere.
    return [](Vec2) { return 1.0f; };
}

}  // namespace

void shapePictureSize(const ShapeDesc& shape, int& width, int& height) {
    switch (shape.kind) {
        case ShapeKind::Circle:
            width = height = side(2 * shape.radius);
            return;
        case ShapeKind::Polygon: {
            Vec2 extent = boundsMax(shape.points) - boundsMin(shape.points);
            width = side(extent.x);
            height = side(extent.y);
            return;
        }
        default:
            width = side(shape.width);
            height = side(shape.height);
    }
}

std::shared_ptr<Texture> rasteriseShape(const ShapeDesc& shape) {
    int w = 0, h = 0;
    shapePictureSize(shape, w, h);
    auto texture = std::make_shared<Texture>(w, h);
    bool drawable = shape.kind == ShapeKind::Polygon ? shape.points.size() >= 3
                    : shape.kind == ShapeKind::Circle  ? shape.radius > 0
                                                       : shape.width > 0 && shape.height > 0;
    // Without an area to fill, the texture is returned as constructed, at least 1 by 1.
    if (!drawable) return texture;

    std::vector<Vec2> polygon;
    if (shape.kind == ShapeKind::Polygon) {
        Vec2 lo = boundsMin(shape.points);
        // Moves the polygon so its lowest x and y become 0, matching the size computed from its
        // bounds.
        for (Vec2 p : shape.points) polygon.push_back(p - lo);
    }
    DistanceFn distance = distanceFor(shape, polygon);
    const bool outlined = shape.outline.has_value() && shape.outlineWidth > 0;
    const float band = outlined ? shape.outlineWidth : 0;
    const Color outline = shape.outline.value_or(Color::clear());

    // 0 outside, 1 outline, 2 fill.
    auto classify = [&](float d) { return d > 0 ? 0 : (outlined && d > -band ? 1 : 2); };
    auto near = [](float d, float edge) { return std::fabs(d - edge) <= kHalfDiagonal; };

    auto pixels = texture->writeAllPixels();
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            // Row 0 is the top of the picture while y grows upwards: with h = 10 its pixel centres
            // lie at y = 9.5.
            Vec2 centre{col + 0.5f, h - row - 0.5f};
            float d = distance(centre);
            float r = 0, g = 0, b = 0, a = 0;
            auto add = [&](int cls, float weight) {
                if (cls == 0) return;
                const Color& c = cls == 1 ? outline : shape.fill;
                float wa = c.a * weight;
                r += c.r * wa;
                g += c.g * wa;
                b += c.b * wa;
                a += wa;
            };
            if (!near(d, 0) && !(outlined && near(d, -band))) {
                add(classify(d), 1);
            } else {
                constexpr float weight = 1.0f / (kSamplesPerAxis * kSamplesPerAxis);
                for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
                    for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                        // Samples sit in the middle of their cells, at 0.125, 0.375, 0.625 and
                        // 0.875 of the pixel on each axis.
                        Vec2 p{col + (sx + 0.5f) / kSamplesPerAxis, h - row - 1 + (sy + 0.5f) / kSamplesPerAxis};
                        add(classify(distance(p)), weight);
                    }
                }
            }
            // Nothing covers this pixel, and the division by a below would fail.
            if (a <= 0) continue;
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            // Stored colour is not multiplied by alpha. An opaque red edge pixel with 8 of 16
            // samples covered has r = 0.5 and a = 0.5, and becomes (255, 0, 0, 128).
            pixels[static_cast<std::size_t>(row) * w + col] = {byte(r / a), byte(g / a), byte(b / a), byte(a)};
        }
    }
    return texture;
}

}  // namespace engine
