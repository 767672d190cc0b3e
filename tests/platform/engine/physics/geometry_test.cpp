#include "platform/engine/physics/geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Bounds;
using engine::Vec2;
using engine::Vec3;
namespace geometry = engine::geometry;

namespace {

TEST(GeometryTest, SegmentDistance) {
    struct Case {
        Vec2 a, b, p;
        float expected;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {4, 0}, {2, 3}, 9},   // above the middle
        {{0, 0}, {4, 0}, {-1, 0}, 1},  // beyond an end: distance to that end
        {{0, 0}, {4, 0}, {6, 1}, 5},
        {{1, 1}, {1, 1}, {4, 5}, 25},  // a point
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(geometry::segmentDistanceSquared(c.a, c.b, c.p), c.expected);
}

TEST(GeometryTest, PolygonContainsCountsSharedVerticesOnce) {
    // A diamond: a horizontal line through p passes exactly through the left and
    // right vertices, which a naive crossing count counts twice.
    const std::vector<Vec2> diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    EXPECT_TRUE(geometry::polygonContains(diamond, {0, 0}));
    EXPECT_FALSE(geometry::polygonContains(diamond, {-2, 0}));
    EXPECT_FALSE(geometry::polygonContains(diamond, {2, 0}));
    EXPECT_TRUE(geometry::polygonContains(diamond, {1, 0}));  // on a vertex
    // Clockwise outlines work as well as counter-clockwise ones.
    const std::vector<Vec2> reversed(diamond.rbegin(), diamond.rend());
    EXPECT_TRUE(geometry::polygonContains(reversed, {0.2f, 0.2f}));
}

TEST(GeometryTest, RayCrossings) {
    const std::vector<Vec2> square = {{1, -1}, {3, -1}, {3, 1}, {1, 1}};
    auto hit = geometry::rayPolygonOutline({0, 0}, {1, 0}, 100, square);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 1);
    EXPECT_EQ(hit->normal, (Vec2{-1, 0}));
    EXPECT_FALSE(geometry::rayPolygonOutline({0, 0}, {1, 0}, 0.5f, square));  // too short
    EXPECT_FALSE(geometry::rayPolygonOutline({0, 0}, {-1, 0}, 100, square));  // behind

    auto round = geometry::rayCircleOutline({0, 0}, {0, 1}, 100, {0, 5}, 2);
    ASSERT_TRUE(round);
    EXPECT_FLOAT_EQ(round->distance, 3);
    EXPECT_EQ(round->normal, (Vec2{0, -1}));
    EXPECT_FALSE(geometry::rayCircleOutline({0, 0}, {1, 0}, 100, {0, 5}, 2));
}

TEST(GeometryTest, BoundsEncapsulateAndIntersect) {
    Bounds b{{0, 0, 0}, {2, 2, 0}};
    b.encapsulate({3, -2, 1});
    EXPECT_EQ(b.min(), (Vec3{-1, -2, 0}));
    EXPECT_EQ(b.max(), (Vec3{3, 1, 1}));
    EXPECT_TRUE(b.intersects({{4, 0, 0.5f}, {2, 2, 0}}));  // touching faces
    EXPECT_FALSE(b.intersects({{4.1f, 0, 0.5f}, {2, 2, 0}}));
}

}  // namespace
