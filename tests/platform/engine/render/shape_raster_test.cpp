/*
 * Draws shapes with rasteriseShape() and checks the resulting pixels in several independent ways.
 * Small helpers build the descriptions. The first tests compare size, covered area, symmetry,
 * outline, alpha and orientation with values worked out by geometry. The last one reduces each
 * picture from polygonCases() to a digest and compares it with a stored one, so a change of a
 * single channel is meant to show. The geometric tests tell what is wrong with a picture, the
 * digests only that it is no longer the same.
 */
#include "platform/engine/render/shape_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

using engine::Color;
using engine::Rgba8;
using engine::ShapeDesc;
using engine::ShapeKind;

namespace {

// The fill is opaque red, so a fully covered pixel reads 255, 0, 0, 255 and its alpha is a direct
// measure of coverage. Measures a kind does not use are passed as 0.
ShapeDesc shape(ShapeKind kind, float w, float h, float radius = 0) {
    ShapeDesc s;
    s.kind = kind;
    s.width = w;
    s.height = h;
    s.radius = radius;
    s.fill = Color(1, 0, 0, 1);
    return s;
}

// Adds up alpha as a fraction of a pixel, so an edge pixel that is half covered counts for about
// 0.5. The sum is an area in square pixels only while the fill is opaque and there is no
// translucent outline.
double coveredArea(const engine::Texture& t) {
    double sum = 0;
    for (Rgba8 p : t.pixels()) sum += p.a / 255.0;
    return sum;
}

// The expected size is in pixels and the area in square pixels. cornersEmpty is set for shapes
// that leave the top-left and bottom-right pixels wholly uncovered.
struct ShapeCase {
    const char* name;
    ShapeDesc desc;
    int width, height;
    double area;
    bool cornersEmpty;
};

TEST(ShapeRasterTest, SizeCoverageAndCorners) {
    ShapeDesc triangle = shape(ShapeKind::Polygon, 0, 0);
    // The corners span 100 by 50 and do not start at the origin, so the picture is 100 x 50 and
    // the area 100 * 50 / 2 = 2500.
    triangle.points = {{10, 10}, {110, 10}, {10, 60}};  // the picture is the bounding box
    ShapeDesc ell = shape(ShapeKind::Polygon, 0, 0);
    // The foot covers 60 * 20 = 1200 and the upright another 20 * 40 = 800, together 2000. Filling
    // the notch by mistake would give far more.
    ell.points = {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}};  // concave
    const double r = 30, rr = 10;
    // Each rounded corner loses a square of side rr less a quarter disc. All four lose (4 - pi) *
    // 10 * 10, about 85.8, which leaves about 2314.2 of the 2400.
    const ShapeCase cases[] = {
        {"rect", shape(ShapeKind::Rect, 40, 20), 40, 20, 800, false},
        {"circle", shape(ShapeKind::Circle, 0, 0, r), 60, 60, engine::kPi * r * r, true},
        {"ellipse", shape(ShapeKind::Ellipse, 80, 40), 80, 40, engine::kPi * 40 * 20, true},
        {"roundRect", shape(ShapeKind::RoundRect, 60, 40, rr), 60, 40, 60 * 40 - (4 - engine::kPi) * rr * rr, true},
        {"triangle", triangle, 100, 50, 2500, false},
        {"L", ell, 60, 60, 2000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = engine::rasteriseShape(c.desc);
        ASSERT_EQ(t->width(), c.width);
        ASSERT_EQ(t->height(), c.height);
        // Half a percent of slack allows for coverage rounded to 8 bits and for curves that are
        // sampled: 4 square pixels for the rectangle of 800.
        EXPECT_NEAR(coveredArea(*t), c.area, c.area * 0.005);
        // A quarter across and three quarters down lies inside every shape of the table. For the L
        // it is pixel (15, 45), in the corner where foot and upright meet.
        EXPECT_EQ(t->pixel(c.width / 4, c.height * 3 / 4), (Rgba8{255, 0, 0, 255}));
        if (c.cornersEmpty) {
            EXPECT_EQ(t->pixel(0, 0).a, 0);
            EXPECT_EQ(t->pixel(c.width - 1, c.height - 1).a, 0);
        }
    }
}

TEST(ShapeRasterTest, PolygonIsDrawnYUp) {
    ShapeDesc s = shape(ShapeKind::Polygon, 0, 0);
    s.points = {{0, 0}, {100, 0}, {0, 100}};  // right angle at the bottom-left
    auto t = engine::rasteriseShape(s);
    // Row 94 of 100 lies about 5.5 above the bottom edge, well inside the right angle. The other
    // pixel has x + y of about 189, far beyond the slanted side at 100.
    EXPECT_EQ(t->pixel(5, 94).a, 255);  // bottom-left (rows from the top)
    EXPECT_EQ(t->pixel(94, 5).a, 0);    // top-right
}

TEST(ShapeRasterTest, EdgesAreAntiAliased) {
    auto t = engine::rasteriseShape(shape(ShapeKind::Circle, 0, 0, 20));
    int partial = 0;
    for (Rgba8 p : t->pixels())
        if (p.a > 0 && p.a < 255) ++partial;
    EXPECT_GT(partial, 40);  // roughly the circumference in pixels
}

// Opposite edges of a symmetric shape are covered alike: the picture is its
// own mirror image, left to right and top to bottom.
TEST(ShapeRasterTest, SymmetricShapesHaveSymmetricCoverage) {
    // A diameter of 51 is odd, so the middle column and row are their own mirror images, a
    // different case from the even widths.
    ShapeDesc outlined = shape(ShapeKind::Circle, 0, 0, 25.5f);
    outlined.outline = Color(0, 0, 1, 1);
    outlined.outlineWidth = 3;
    const std::pair<const char*, ShapeDesc> cases[] = {
        {"circle", shape(ShapeKind::Circle, 0, 0, 30)},
        {"odd circle", shape(ShapeKind::Circle, 0, 0, 20.5f)},
        {"outlined circle", outlined},
        {"ellipse", shape(ShapeKind::Ellipse, 81, 40)},
        {"roundRect", shape(ShapeKind::RoundRect, 90, 31, 15.5f)},
    };
    // The rounded rectangle's radius of 15.5 is exactly half its height of 31, so its ends are
    // full half circles.
    for (const auto& [name, desc] : cases) {
        SCOPED_TRACE(name);
        auto t = engine::rasteriseShape(desc);
        const int w = t->width(), h = t->height();
        int partial = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba8 p = t->pixel(x, y);
                partial += p.a > 0 && p.a < 255;
                // Column x pairs with w - 1 - x: in a picture 41 wide, 0 goes with 40, and 20 with
                // itself. An assertion stops at the first mismatch instead of reporting thousands.
                ASSERT_EQ(p, t->pixel(w - 1 - x, y)) << "column " << x << " of " << w << ", row " << y;
                ASSERT_EQ(p, t->pixel(x, h - 1 - y)) << "row " << y << " of " << h << ", column " << x;
            }
        // An empty or hard-edged picture could be symmetric as well, so some partly covered pixels
        // are required.
        EXPECT_GT(partial, 0) << "the edge is anti-aliased";
    }
}

TEST(ShapeRasterTest, OutlineLiesInsideTheEdge) {
    ShapeDesc s = shape(ShapeKind::Rect, 40, 40);
    s.outline = Color(0, 0, 1, 1);
    // The outline is taken from the shape's own area, so the picture stays 40 wide. Columns 0 to 3
    // and 36 to 39 are blue, and column 5 is already fill.
    s.outlineWidth = 4;
    auto t = engine::rasteriseShape(s);
    EXPECT_EQ(t->width(), 40);
    EXPECT_EQ(t->pixel(1, 20), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(t->pixel(38, 20), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(t->pixel(5, 20), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(t->pixel(20, 20), (Rgba8{255, 0, 0, 255}));
}

TEST(ShapeRasterTest, PolygonSquareMatchesTheRect) {
    // The polygon's edges are found through tiles; a square spanning several
    // tiles must come out exactly as the rectangle does, outline included.
    ShapeDesc rect = shape(ShapeKind::Rect, 70, 45);
    rect.outline = Color(0, 0, 1, 1);
    // The half pixel puts the border between outline and fill in the middle of a pixel, so the
    // blending of the two colours is compared too.
    rect.outlineWidth = 5.5f;
    ShapeDesc square = rect;
    square.kind = ShapeKind::Polygon;
    square.points = {{0, 0}, {70, 0}, {70, 45}, {0, 45}};
    auto a = engine::rasteriseShape(rect);
    auto b = engine::rasteriseShape(square);
    ASSERT_EQ(a->width(), b->width());
    ASSERT_EQ(a->height(), b->height());
    for (int y = 0; y < a->height(); ++y)
        for (int x = 0; x < a->width(); ++x) ASSERT_EQ(a->pixel(x, y), b->pixel(x, y)) << x << "," << y;
}

TEST(ShapeRasterTest, TranslucentFillKeepsItsAlpha) {
    ShapeDesc s = shape(ShapeKind::Rect, 4, 4);
    s.fill = Color(0, 1, 0, 0.5f);
    auto t = engine::rasteriseShape(s);
    // Alpha is 0.5 * 255 = 127.5, rounded to 128. Green stays at 255 because the texture holds
    // straight colour, not colour multiplied by alpha.
    EXPECT_EQ(t->pixel(2, 2), (Rgba8{0, 255, 0, 128}));
}

TEST(ShapeRasterTest, SameShapeGivesTheSamePixels) {
    ShapeDesc s = shape(ShapeKind::Ellipse, 97, 31);
    s.outline = Color(0, 0, 0, 1);
    s.outlineWidth = 2.5f;
    auto a = engine::rasteriseShape(s);
    auto b = engine::rasteriseShape(s);
    ASSERT_EQ(a->pixels().size(), b->pixels().size());
    EXPECT_TRUE(std::equal(a->pixels().begin(), a->pixels().end(), b->pixels().begin()));
}

TEST(ShapeRasterTest, DegenerateShapesGiveAnEmptyPicture) {
    ShapeDesc line = shape(ShapeKind::Polygon, 0, 0);
    line.points = {{0, 0}, {5, 5}};
    // No radius, a negative width and a polygon of two corners enclose nothing. Each still yields
    // a texture at least one pixel wide, so callers need no null check for them.
    for (const ShapeDesc& s : {shape(ShapeKind::Circle, 0, 0, 0), shape(ShapeKind::Rect, -3, 10), line}) {
        auto t = engine::rasteriseShape(s);
        EXPECT_GE(t->width(), 1);
        EXPECT_EQ(coveredArea(*t), 0);
    }
}

// Polygons that stress the row and tile lists: spiky stars, concave and
// self-crossing outlines, slivers, repeated corners, fractional corners,
// outlines thick and thin; and boxes and circles whose insides are filled a
// run at a time. Each with the digest of the pixels the rasteriser made for it
// when it worked out every pixel on its own.
struct PolygonCase {
    const char* name;
    engine::ShapeDesc desc;
};

// Belongs to the case at the same position in polygonCases(). The name is repeated so that the
// test can tell when the two lists have drifted apart.
struct PolygonDigest {
    const char* name;
    std::uint64_t digest;
};

// Even corners lie on the outer radius and odd ones on the inner, so `corners` counts tips and
// notches together: 10 gives five tips. With an odd count the last corner and the first are both
// outer, which leaves one side without a notch.
engine::ShapeDesc star(int corners, float outer, float inner, float cx, float cy, float turn = 0) {
    engine::ShapeDesc s;
    s.kind = engine::ShapeKind::Polygon;
    for (int i = 0; i < corners; ++i) {
        // The angle is in radians, and `turn` shifts all corners alike, so that tips need not line
        // up with the pixel grid.
        float a = turn + 2 * engine::kPi * i / corners, r = (i % 2) ? inner : outer;
        s.points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    s.fill = engine::Color(0.9f, 0.4f, 0.1f, 1);
    return s;
}

// Works on its own copy, so one base shape can be used both with and without an outline.
engine::ShapeDesc outlined(engine::ShapeDesc s, float width, engine::Color colour = engine::Color(0.1f, 0.1f, 0.3f, 1)) {
    s.outline = colour;
    s.outlineWidth = width;
    return s;
}

// Corners are joined in the order given, which is what lets a case cross its own outline.
engine::ShapeDesc poly(std::vector<engine::Vec2> points) {
    engine::ShapeDesc s;
    s.kind = engine::ShapeKind::Polygon;
    s.points = std::move(points);
    s.fill = engine::Color(0.2f, 0.6f, 0.9f, 1);
    return s;
}

engine::ShapeDesc box(engine::ShapeKind kind, float w, float h, float radius, float outline) {
    engine::ShapeDesc s;
    s.kind = kind;
    s.width = w;
    s.height = h;
    s.radius = radius;
    s.fill = engine::Color(0.5f, 0.7f, 0.2f, 1);
    // With 0 the description keeps its default outline fields, so the case without an outline goes
    // through the drawing untouched by this helper.
    if (outline > 0) s = outlined(s, outline);
    return s;
}

engine::ShapeDesc disc(float radius, float outline) {
    engine::ShapeDesc s;
    s.kind = engine::ShapeKind::Circle;
    s.radius = radius;
    s.fill = engine::Color(0.9f, 0.3f, 0.3f, 1);
    if (outline > 0) s = outlined(s, outline);
    return s;
}

// The order and the names must match the table of digests in ShapesKeepTheirPixels. A new case
// needs an entry at the same place there.
std::vector<PolygonCase> polygonCases() {
    // Its fill and its outline are both translucent, so the digest depends on how the two are
    // combined and not on coverage alone.
    engine::ShapeDesc translucent = star(12, 90, 40, 100, 100, 0.3f);
    translucent.fill = engine::Color(0.3f, 0.8f, 0.2f, 0.45f);
    // The bow tie's sides cross at (50, 30), the spikes run almost to one point at the centre, and
    // the slivers are barely two or three pixels across. The offset corners start near (500, 500),
    // yet the picture is only as large as their bounding box.
    return {
        {"star10", star(10, 256, 120, 256, 256)},
        {"star40", star(40, 256, 120, 256, 256)},
        {"star40Outlined", outlined(star(40, 256, 120, 256, 256), 6)},
        {"spikesToTheCentre", outlined(star(64, 200, 0.5f, 200, 200, 0.1f), 8)},
        {"turnedStar", outlined(star(18, 150.3f, 61.7f, 160.25f, 155.5f, 0.7f), 2.5f)},
        {"translucentStar", outlined(translucent, 3, engine::Color(0, 0, 0, 0.6f))},
        {"triangle", poly({{0, 0}, {50.5f, 0}, {25, 43.3f}})},
        {"concaveL", outlined(poly({{0, 0}, {120, 0}, {120, 30}, {30, 30}, {30, 140}, {0, 140}}), 4)},
        {"bowTie", poly({{0, 0}, {100, 60}, {100, 0}, {0, 60}})},
        {"sliver", outlined(poly({{0, 0}, {300, 1.5f}, {0, 3}}), 1)},
        {"tallSliver", poly({{0, 0}, {2.2f, 0}, {1.1f, 400}})},
        {"repeatedCorners", poly({{0, 0}, {0, 0}, {80, 0}, {80, 0}, {80, 80}, {40, 120}, {0, 80}})},
        {"fractionalSquare", outlined(poly({{0.3f, 0.7f}, {63.8f, 0.2f}, {64.1f, 63.9f}, {0.1f, 64.4f}}), 5)},
        {"thickOutline", outlined(star(7, 120, 70, 120, 120), 30)},
        {"wideFlat", outlined(poly({{0, 0}, {1000, 5}, {1000, 40}, {0, 30}}), 2)},
        {"manyCorners", outlined(star(256, 700, 660, 700, 700), 4)},
        {"offsetCorners", poly({{500, 500}, {620, 510}, {590, 640}, {520, 600}})},
        {"screenRect", box(engine::ShapeKind::Rect, 1080, 700, 0, 0)},
        {"outlinedRect", box(engine::ShapeKind::Rect, 257, 191.5f, 0, 2)},
        {"roundRect", box(engine::ShapeKind::RoundRect, 333.3f, 64, 6.5f, 0)},
        {"roundRectWideCorners", box(engine::ShapeKind::RoundRect, 100, 700, 40, 12)},
        {"circle", disc(128, 0)},
        {"outlinedCircle", disc(33.7f, 1.5f)},
        {"thickRing", disc(400, 9)},
        {"tinyCircle", disc(1, 0.5f)},
    };
}

// Folds each byte in with an exclusive or and a multiplication, so the order of the bytes matters
// as well as their values. Changing a constant or the order of the mixing makes all the stored
// digests useless.
std::uint64_t digest(const engine::Texture& t) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    // The size goes in first, so that the same run of pixels arranged as 2 x 8 and as 4 x 4 gives
    // different digests. Shifting the bytes out, lowest first, keeps the result independent of the
    // machine's byte order.
    for (int v : {t.width(), t.height()})
        for (int k = 0; k < 4; ++k) mix(static_cast<std::uint8_t>(v >> (8 * k)));
    for (engine::Rgba8 p : t.pixels()) {
        mix(p.r);
        mix(p.g);
        mix(p.b);
        mix(p.a);
    }
    return h;
}

// The digests were taken from the rasteriser that measured every edge for
// every pixel, counted every edge for every row and worked out every inside
// pixel; the edge lists and the runs must leave every pixel as it was.
TEST(ShapeRasterTest, ShapesKeepTheirPixels) {
    // Compared exactly, with none of the tolerance of the area test: even a difference of one step
    // in a single channel is a failure.
    const PolygonDigest expected[] = {
        {"star10", 0xadd84e2eec8e7474ull},
        {"star40", 0x158a9fca53f59113ull},
        {"star40Outlined", 0xf3e8ff43f1df2016ull},
        {"spikesToTheCentre", 0x3f6cbaee4fe2f1f6ull},
        {"turnedStar", 0x1fdc4e9619681656ull},
        {"translucentStar", 0x3f68f1f778b60660ull},
        {"triangle", 0x1a80713e418f9515ull},
        {"concaveL", 0x48d50f9a46e7b95cull},
        {"bowTie", 0x11ade8675a8d3e1dull},
        {"sliver", 0xf3b8fd5cb4dfc45full},
        {"tallSliver", 0x388b87d8704f39d0ull},
        {"repeatedCorners", 0xc7167df6018d1c4bull},
        {"fractionalSquare", 0x7e0f4a483fe047f8ull},
        {"thickOutline", 0x2d62421b21dea40full},
        {"wideFlat", 0xf2bc51d1c6a1edaaull},
        {"manyCorners", 0x2edd9ed9a83e1267ull},
        {"offsetCorners", 0x4af5ca0c6fecb63cull},
        {"screenRect", 0x12fbeb80b3569b91ull},
        {"outlinedRect", 0xe9f6060fe64b1f0eull},
        {"roundRect", 0xa3e0b0c3e54f205eull},
        {"roundRectWideCorners", 0x10dc10c6f2fc0285ull},
        {"circle", 0xec07a8bc25afa37bull},
        {"outlinedCircle", 0xa6467404649b5d8full},
        {"thickRing", 0xfc37911a2f46f5caull},
        {"tinyCircle", 0x6ade63a3088d338bull},
    };
    const auto cases = polygonCases();
    // Both lists are read with the same index below, so unequal lengths have to stop the test
    // before the loop.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Two entries swapped in one list would otherwise look like two shapes drawn wrongly.
        ASSERT_STREQ(cases[i].name, expected[i].name);
        auto t = engine::rasteriseShape(cases[i].desc);
        EXPECT_EQ(digest(*t), expected[i].digest) << cases[i].name << " " << t->width() << "x" << t->height();
    }
}

}  // namespace
