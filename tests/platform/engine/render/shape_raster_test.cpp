#include "platform/engine/render/shape_raster.h"

#include <gtest/gtest.h>

#include <utility>

using engine::Color;
using engine::Rgba8;
using engine::ShapeDesc;
using engine::ShapeKind;

namespace {

ShapeDesc shape(ShapeKind kind, float w, float h, float radius = 0) {
    ShapeDesc s;
    s.kind = kind;
    s.width = w;
    s.height = h;
    s.radius = radius;
    s.fill = Color(1, 0, 0, 1);
    return s;
}

double coveredArea(const engine::Texture& t) {
    double sum = 0;
    for (Rgba8 p : t.pixels()) sum += p.a / 255.0;
    return sum;
}

struct ShapeCase {
    const char* name;
    ShapeDesc desc;
    int width, height;
    double area;
    bool cornersEmpty;
};

TEST(ShapeRasterTest, SizeCoverageAndCorners) {
    ShapeDesc triangle = shape(ShapeKind::Polygon, 0, 0);
    triangle.points = {{10, 10}, {110, 10}, {10, 60}};  // the picture is the bounding box
    ShapeDesc ell = shape(ShapeKind::Polygon, 0, 0);
    ell.points = {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}};  // concave
    const double r = 30, rr = 10;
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
        EXPECT_NEAR(coveredArea(*t), c.area, c.area * 0.005);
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
    for (const auto& [name, desc] : cases) {
        SCOPED_TRACE(name);
        auto t = engine::rasteriseShape(desc);
        const int w = t->width(), h = t->height();
        int partial = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba8 p = t->pixel(x, y);
                partial += p.a > 0 && p.a < 255;
                ASSERT_EQ(p, t->pixel(w - 1 - x, y)) << "column " << x << " of " << w << ", row " << y;
                ASSERT_EQ(p, t->pixel(x, h - 1 - y)) << "row " << y << " of " << h << ", column " << x;
            }
        EXPECT_GT(partial, 0) << "the edge is anti-aliased";
    }
}

TEST(ShapeRasterTest, OutlineLiesInsideTheEdge) {
    ShapeDesc s = shape(ShapeKind::Rect, 40, 40);
    s.outline = Color(0, 0, 1, 1);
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
    for (const ShapeDesc& s : {shape(ShapeKind::Circle, 0, 0, 0), shape(ShapeKind::Rect, -3, 10), line}) {
        auto t = engine::rasteriseShape(s);
        EXPECT_GE(t->width(), 1);
        EXPECT_EQ(coveredArea(*t), 0);
    }
}

}  // namespace
