#include "platform/engine/render/shape_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace engine {

namespace {

constexpr int kSamplesPerAxis = 4;
// Half a pixel's diagonal: a pixel whose centre is farther than this from every
// edge lies wholly on one side of it.
constexpr float kHalfDiagonal = 0.7072f;

int side(float extent) { return std::clamp(static_cast<int>(std::ceil(extent)), 1, kMaxShapeSide); }

Vec2 boundsMin(const std::vector<Vec2>& points) {
    Vec2 lo{points.empty() ? 0 : points[0].x, points.empty() ? 0 : points[0].y};
    for (Vec2 p : points) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    return lo;
}

Vec2 boundsMax(const std::vector<Vec2>& points) {
    Vec2 hi{points.empty() ? 0 : points[0].x, points.empty() ? 0 : points[0].y};
    for (Vec2 p : points) hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    return hi;
}

float boxDistance(Vec2 p, Vec2 centre, Vec2 half, float cornerRadius) {
    Vec2 q{std::fabs(p.x - centre.x) - half.x + cornerRadius, std::fabs(p.y - centre.y) - half.y + cornerRadius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.length() + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

// A field gives the signed distance to the shape's edge, negative inside.
// The raster loop walks the picture row by row; beginRow() names the row's
// centre height and its four sample heights (slots 0 and 1..4 of distance()).
// How far inside the edge a pixel centre must lie for the pixel to be plain
// fill: half a diagonal past the outline's inner edge, and a pixel more, far
// beyond any rounding in the distances.
float plainDepth(float band) { return band + kHalfDiagonal + 1; }

// How many pixel centres from col + 0.5 on lie left of `limit` (at least 1).
int centresBefore(int col, float limit) { return std::max(1, static_cast<int>(std::floor(limit - col - 0.5f))); }

struct BoxField {
    Vec2 half;
    float corner;
    void beginRow(float, const float*) {}
    float distance(Vec2 p, int) const { return boxDistance(p, half, half, corner); }
    // Between the straight sides the distance is to the nearest side, so in a
    // row clear of the corners a pixel more than the plain depth from both
    // sides is plain fill; in a row through the corners the same holds
    // between them, where the distance is to the top or bottom alone.
    int plainRun(int col, float centreY, float band) const {
        const float depth = plainDepth(band);
        const float dy = std::fabs(centreY - half.y);
        if (dy >= half.y - depth) return 1;
        const float span = dy <= half.y - corner ? half.x - depth : std::min(half.x - depth, half.x - corner);
        if (std::fabs(col + 0.5f - half.x) >= span) return 1;
        return centresBefore(col, half.x + span);
    }
};

struct CircleField {
    float r;
    void beginRow(float, const float*) {}
    float distance(Vec2 p, int) const { return (p - Vec2{r, r}).length() - r; }
    int plainRun(int col, float centreY, float band) const {
        const float inner = r - plainDepth(band);
        const float dy = centreY - r;
        if (inner <= 0 || std::fabs(dy) >= inner) return 1;
        const float reach = std::sqrt(inner * inner - dy * dy);
        if (std::fabs(col + 0.5f - r) >= reach) return 1;
        return centresBefore(col, r + reach);
    }
};

// First-order estimate: exact on the edge and close to it nearby, which is
// where anti-aliasing and the outline need it.
struct EllipseField {
    Vec2 radii;
    void beginRow(float, const float*) {}
    float distance(Vec2 p, int) const {
        Vec2 d = p - radii;
        Vec2 q{d.x / radii.x, d.y / radii.y};
        float len = q.length();
        if (len < 1e-6f) return -std::min(radii.x, radii.y);
        Vec2 grad{q.x / radii.x / len, q.y / radii.y / len};
        return (len - 1) / grad.length();
    }
};

// Inside by even-odd crossings of each row, distance from the edges near the
// pixel's tile only: beyond `reach` the exact distance no longer changes the
// pixel, so it is capped there.
//
// Both lists follow the edges rather than the picture: each picture row keeps
// the edges whose height spans it (the crossings of a row look at those only),
// and each 8 × 8 tile the edges that pass within `reach` of it, found by
// walking each edge through the tile rows it crosses. The work is then the
// pixels plus the edges' lengths, not the pixels times the corners. An edge
// lands in a superset of the tiles it can reach and the distance is a minimum,
// so the pixels are those of measuring every edge.
class PolygonField {
public:
    PolygonField(std::vector<Vec2> points, int width, int height, float reach)
        : pts_(std::move(points)), height_(height), reach_(reach) {
        tilesX_ = (width + kTile - 1) / kTile;
        tilesY_ = (height + kTile - 1) / kTile;
        tiles_.resize(static_cast<std::size_t>(tilesX_) * tilesY_);
        rowEdges_.resize(static_cast<std::size_t>(std::max(height, 1)));
        for (std::size_t i = 0, j = pts_.size() - 1; i < pts_.size(); j = i++) {
            const Vec2 a = pts_[j], b = pts_[i];
            const float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            // Picture rows whose sample heights (within [h-row-1, h-row]) the edge may cross.
            if (lo != hi) {
                const int first = rowOf(hi), last = rowOf(lo);
                for (int row = first; row <= last; ++row) rowEdges_[static_cast<std::size_t>(row)].push_back(j);
            }
            // Tiles within reach: per tile row, the edge's x-extent over that
            // row's band widened by the reach.
            const int ty0 = tileOf(lo - reach_, tilesY_), ty1 = tileOf(hi + reach_, tilesY_);
            for (int ty = ty0; ty <= ty1; ++ty) {
                const float bandLo = ty * float(kTile) - reach_, bandHi = (ty + 1) * float(kTile) + reach_;
                float xlo, xhi;
                if (lo == hi || (lo >= bandLo && hi <= bandHi)) {
                    xlo = std::min(a.x, b.x);
                    xhi = std::max(a.x, b.x);
                } else {
                    auto xAt = [&](float y) {
                        float t = clamp01((y - a.y) / (b.y - a.y));
                        return a.x + (b.x - a.x) * t;
                    };
                    const float x0 = xAt(std::max(bandLo, lo)), x1 = xAt(std::min(bandHi, hi));
                    xlo = std::min(x0, x1);
                    xhi = std::max(x0, x1);
                }
                // One more pixel each way keeps rounding in the clip from ever
                // leaving out a tile the edge reaches.
                const int tx0 = tileOf(xlo - reach_ - 1, tilesX_), tx1 = tileOf(xhi + reach_ + 1, tilesX_);
                for (int tx = tx0; tx <= tx1; ++tx) tiles_[static_cast<std::size_t>(ty) * tilesX_ + tx].push_back(j);
            }
        }
    }

    void beginRow(float centreY, const float* sampleYs) {
        const auto& edges = rowEdges_[static_cast<std::size_t>(rowOf(centreY))];
        crossingsAt(edges, centreY, crossings_[0]);
        for (int k = 0; k < kSamplesPerAxis; ++k) crossingsAt(edges, sampleYs[k], crossings_[k + 1]);
    }

    // How many pixels from `col` on, in the row being drawn, come out as the
    // pixel at `col`: the rest of its tile when no edge comes within reach of
    // the tile (every pixel there is the reach away, on the same side), else 1.
    int plainRun(int col, float centreY, float) const {
        const int tx = tileOf(col + 0.5f, tilesX_);
        if (!tiles_[static_cast<std::size_t>(tileOf(centreY, tilesY_)) * tilesX_ + tx].empty()) return 1;
        return std::max(1, (tx + 1) * kTile - col);
    }

    float distance(Vec2 p, int row) const {
        const auto& edges = tiles_[static_cast<std::size_t>(tileOf(p.y, tilesY_)) * tilesX_ + tileOf(p.x, tilesX_)];
        float best = reach_ * reach_;
        for (std::size_t j : edges) {
            Vec2 a = pts_[j], b = pts_[(j + 1) % pts_.size()];
            Vec2 ab = b - a;
            float t = ab.sqrLength() > 0 ? clamp01(Vec2::dot(p - a, ab) / ab.sqrLength()) : 0;
            best = std::min(best, (p - (a + ab * t)).sqrLength());
        }
        const auto& xs = crossings_[static_cast<std::size_t>(row)];
        auto right = xs.end() - std::upper_bound(xs.begin(), xs.end(), p.x);
        float d = std::sqrt(best);
        return (right % 2) ? -d : d;
    }

private:
    static constexpr int kTile = 8;
    static int tileOf(float v, int tiles) { return std::clamp(static_cast<int>(std::floor(v / kTile)), 0, tiles - 1); }
    // The picture row (0 at the top) holding height y, clamped to the picture.
    int rowOf(float y) const { return std::clamp(height_ - 1 - static_cast<int>(std::floor(y)), 0, height_ - 1); }

    void crossingsAt(const std::vector<std::size_t>& edges, float y, std::vector<float>& out) const {
        out.clear();
        for (std::size_t j : edges) {
            Vec2 a = pts_[j], b = pts_[(j + 1) % pts_.size()];
            if ((a.y > y) != (b.y > y)) out.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(out.begin(), out.end());
    }

    std::vector<Vec2> pts_;
    int height_;
    float reach_;
    int tilesX_ = 1, tilesY_ = 1;
    std::vector<std::vector<std::size_t>> tiles_;
    std::vector<std::vector<std::size_t>> rowEdges_;
    std::array<std::vector<float>, kSamplesPerAxis + 1> crossings_;
};

struct Style {
    Color fill;
    Color outline;
    float band;  // outline width; 0 for none
};

template <class Field>
void paint(std::span<Rgba8> pixels, int w, int h, Field& field, const Style& style) {
    const bool outlined = style.band > 0;
    // 0 outside, 1 outline, 2 fill.
    auto classify = [&](float d) { return d > 0 ? 0 : (outlined && d > -style.band ? 1 : 2); };
    auto near = [](float d, float edge) { return std::fabs(d - edge) <= kHalfDiagonal; };
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    constexpr float weight = 1.0f / (kSamplesPerAxis * kSamplesPerAxis);

    for (int row = 0; row < h; ++row) {
        const float centreY = h - row - 0.5f;
        float sampleYs[kSamplesPerAxis];
        for (int k = 0; k < kSamplesPerAxis; ++k) sampleYs[k] = h - row - 1 + (k + 0.5f) / kSamplesPerAxis;
        field.beginRow(centreY, sampleYs);
        for (int col = 0, run = 1; col < w; col += run) {
            run = 1;
            if constexpr (requires { field.plainRun(col, centreY, style.band); })
                run = std::min(field.plainRun(col, centreY, style.band), w - col);
            float d = field.distance({col + 0.5f, centreY}, 0);
            float r = 0, g = 0, b = 0, a = 0;
            auto add = [&](int cls, float share) {
                if (cls == 0) return;
                const Color& c = cls == 1 ? style.outline : style.fill;
                float wa = c.a * share;
                r += c.r * wa;
                g += c.g * wa;
                b += c.b * wa;
                a += wa;
            };
            if (!near(d, 0) && !(outlined && near(d, -style.band))) {
                add(classify(d), 1);
            } else {
                for (int sy = 0; sy < kSamplesPerAxis; ++sy)
                    for (int sx = 0; sx < kSamplesPerAxis; ++sx)
                        add(classify(field.distance({col + (sx + 0.5f) / kSamplesPerAxis, sampleYs[sy]}, sy + 1)), weight);
            }
            if (a <= 0) continue;
            const Rgba8 px{byte(r / a), byte(g / a), byte(b / a), byte(a)};
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * w + col), run, px);
        }
    }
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
    if (!drawable) return texture;

    const bool outlined = shape.outline.has_value() && shape.outlineWidth > 0;
    const Style style{shape.fill, shape.outline.value_or(Color::clear()), outlined ? shape.outlineWidth : 0};
    auto pixels = texture->writeAllPixels();
    switch (shape.kind) {
        case ShapeKind::Rect: {
            BoxField f{{shape.width / 2, shape.height / 2}, 0};
            paint(pixels, w, h, f, style);
            break;
        }
        case ShapeKind::RoundRect: {
            Vec2 half{shape.width / 2, shape.height / 2};
            BoxField f{half, std::clamp(shape.radius, 0.0f, std::min(half.x, half.y))};
            paint(pixels, w, h, f, style);
            break;
        }
        case ShapeKind::Circle: {
            CircleField f{shape.radius};
            paint(pixels, w, h, f, style);
            break;
        }
        case ShapeKind::Ellipse: {
            EllipseField f{{shape.width / 2, shape.height / 2}};
            paint(pixels, w, h, f, style);
            break;
        }
        case ShapeKind::Polygon: {
            Vec2 lo = boundsMin(shape.points);
            std::vector<Vec2> moved;
            for (Vec2 p : shape.points) moved.push_back(p - lo);
            PolygonField f(std::move(moved), w, h, style.band + 2);
            paint(pixels, w, h, f, style);
            break;
        }
    }
    return texture;
}

}  // namespace engine
