/*
 * Checks collider geometry in world space: points, circles and bounds against boxes, circles and
 * polygons that are moved, turned, scaled or mirrored. A case pairs a shape maker with a
 * placement; make() creates an object, sets its transform and lets the maker attach the configured
 * collider. The cases of a test share one engine and their objects stay in it, which does no harm
 * because the question goes to the collider itself and not to the whole scene.
 */
#include "platform/engine/physics/collider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/core/engine.h"

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Engine;
using engine::GameObject;
using engine::PolygonCollider2D;
using engine::Vec2;
using engine::Vec3;

namespace {

// How a case places its object and what shape it gets.
struct Placement {
    // The defaults leave an object untransformed, so a case lists only what it changes: {{}, 90}
    // is a turn of 90 degrees at the origin.
    Vec3 position{};
    float rotation = 0;
    Vec3 scale{1, 1, 1};
};

using ShapeMaker = std::function<Collider2D*(GameObject&)>;

ShapeMaker box(Vec2 size, Vec2 offset = {}) {
    // Captures by value, because the maker runs later from the case table, when the arguments of
    // this call are long gone.
    return [=](GameObject& o) {
        auto* b = o.addComponent<BoxCollider2D>();
        b->setSize(size);
        b->setOffset(offset);
        return b;
    };
}

ShapeMaker circle(float radius, Vec2 offset = {}) {
    return [=](GameObject& o) {
        auto* c = o.addComponent<CircleCollider2D>();
        c->setRadius(radius);
        c->setOffset(offset);
        return c;
    };
}

ShapeMaker polygon(std::vector<Vec2> points) {
    return [=](GameObject& o) {
        auto* p = o.addComponent<PolygonCollider2D>();
        p->setPoints(points);
        return p;
    };
}

// A "U": a 3 x 3 square with a notch from (1, 1) up to the top between x = 1 and 2.
std::vector<Vec2> uShape() {
    // Listed counterclockwise. It covers 7 of the 9 square units of its bounding box, so tests can
    // tell the true outline from the box around it.
    return {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
}

class ColliderTest : public testing::Test {
protected:
    // The transform is in place before the collider exists. The object owns the returned collider,
    // so callers must not delete it.
    Collider2D* make(const ShapeMaker& shape, const Placement& at) {
        GameObject& o = engine.createObject("shape");
        o.transform().setLocalPosition(at.position);
        o.transform().setLocalRotation(at.rotation);
        o.transform().setLocalScale(at.scale);
        return shape(o);
    }
    Engine engine;
};

struct PointCase {
    std::string name;
    ShapeMaker shape;
    Placement at;
    Vec2 point;
    bool inside;
};

// Points on an edge count as inside, as the box corner and the notch floor show. A shape flattened
// by a zero scale has no inside, not even at its centre, and neither have two points, though (0.5,
// 0.5) lies on the line between them. Points level with a vertex are listed because counting edge
// crossings can go wrong there.
TEST_F(ColliderTest, OverlapPointFollowsTheWorldTransform) {
    // Some numbers traced: a 2 x 2 box turned 45 reaches √2, about 1.41, along x, so 1.3 is
    // inside, while (0.95, 0.95) is 1.34 from the centre towards a side only 1 away. Scale 3 takes
    // offset 1 to 3 and width 2 to 6, so the box spans 0 to 6. The circle offset (1, 0) doubles
    // and turns to (0, 2) with radius 1, reaching y = 3. Undoing the half turn and the doubling
    // takes (-1, -4) to (0.5, 2), in the left arm, and (-3, -4) to (1.5, 2), in the notch.
    const std::vector<PointCase> cases = {
        {"box centre", box({2, 1}), {}, {0, 0}, true},
        {"box corner is inside", box({2, 1}), {}, {1, 0.5f}, true},
        {"box just past the side", box({2, 1}), {}, {1.01f, 0}, false},
        {"box turned 90 is tall", box({2, 1}), {{}, 90}, {0, 0.9f}, true},
        {"box turned 90 is narrow", box({2, 1}), {{}, 90}, {0.9f, 0}, false},
        {"box turned 45 reaches along x", box({2, 2}), {{}, 45}, {1.3f, 0}, true},
        {"box turned 45 misses its old corner", box({2, 2}), {{}, 45}, {0.95f, 0.95f}, false},
        {"scaled box scales its offset", box({2, 1}, {1, 0}), {{}, 0, {3, 1, 1}}, {5.9f, 0}, true},
        {"scaled box left of its offset",
         box({2, 1}, {1, 0}),
         {{}, 0, {3, 1, 1}},
         {-0.1f, 0},
         false},
        {"mirrored box mirrors its offset",
         box({1, 1}, {1, 0}),
         {{}, 0, {-1, 1, 1}},
         {-1, 0},
         true},
        {"mirrored box leaves the old side",
         box({1, 1}, {1, 0}),
         {{}, 0, {-1, 1, 1}},
         {1, 0},
         false},
        {"box flat on x has no inside", box({1, 1}), {{}, 0, {0, 1, 1}}, {0, 0}, false},
        {"moved box", box({1, 1}), {{10, -5, 3}}, {10.4f, -5.4f}, true},
        {"circle edge inside", circle(1), {{2, 0}}, {2.99f, 0}, true},
        {"circle edge outside", circle(1), {{2, 0}}, {3.01f, 0}, false},
        {"circle takes the larger scale", circle(1), {{2, 0}, 0, {2, 0.5f, 1}}, {2, 1.9f}, true},
        {"circle offset turns and scales",
         circle(0.5f, {1, 0}),
         {{}, 90, {2, 2, 1}},
         {0, 2.9f},
         true},
        {"circle offset turned away", circle(0.5f, {1, 0}), {{}, 90, {2, 2, 1}}, {2, 0}, false},
        {"circle scaled flat is empty", circle(1), {{}, 0, {0, 0, 1}}, {0, 0}, false},
        {"U left arm", polygon(uShape()), {}, {0.5f, 2}, true},
        {"U right arm", polygon(uShape()), {}, {2.5f, 2}, true},
        {"U notch is outside", polygon(uShape()), {}, {1.5f, 2}, false},
        {"U bottom", polygon(uShape()), {}, {1.5f, 0.5f}, true},
        {"U notch floor is an edge", polygon(uShape()), {}, {1.5f, 1}, true},
        {"level with a vertex, left of the U", polygon(uShape()), {}, {-0.5f, 1}, false},
        {"level with the top vertices, past the U", polygon(uShape()), {}, {-1, 3}, false},
        {"U turned 180 and doubled", polygon(uShape()), {{}, 180, {2, 2, 1}}, {-1, -4}, true},
        {"U turned 180 and doubled, notch",
         polygon(uShape()),
         {{}, 180, {2, 2, 1}},
         {-3, -4},
         false},
        {"two points make no polygon", polygon({{0, 0}, {1, 1}}), {}, {0.5f, 0.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collider2D* col = make(c.shape, c.at);
        EXPECT_EQ(col->overlapPoint(c.point), c.inside);
    }
}

TEST_F(ColliderTest, ShapesFollowTheirParents) {
    GameObject& parent = engine.createObject("parent");
    parent.transform().setLocalPosition({1, 1, 0});
    parent.transform().setLocalRotation(90);
    parent.transform().setLocalScale({2, 2, 1});
    GameObject& child = engine.createChild(parent, "child");
    child.transform().setLocalPosition({1, 0, 0});
    auto* b = child.addComponent<BoxCollider2D>();
    b->setSize({1, 0.5f});
    // Local (1, 0) turns to (0, 1), doubles to (0, 2), moves to (1, 3); the box is 1 wide, 2 tall.
    EXPECT_TRUE(b->overlapPoint({1, 3.9f}));
    EXPECT_FALSE(b->overlapPoint({1.6f, 3}));
    // Moves only the parent, after the collider has already answered. The box is now centred on
    // (0, 2), a point it missed before, when it spanned x 0.5 to 1.5, so a stale shape would fail
    // here.
    parent.transform().setLocalPosition({0, 0, 0});
    EXPECT_TRUE(b->overlapPoint({0, 2}));
}

struct CircleCase {
    std::string name;
    ShapeMaker shape;
    Placement at;
    Vec2 center;
    float radius;
    bool overlaps;
};

// Touching counts as overlap, a zero radius reduces to the point test, and a shape without area is
// not hit even by a circle that surrounds it.
TEST_F(ColliderTest, OverlapCircleUsesTheTrueShape) {
    // Near the corner (1, 1), a centre at 1.7 is 0.7 × √2, about 0.99, away and overlaps; at 1.8
    // it is 1.13 away and misses, though it lies within the box widened by 1. The box turned 45
    // has a side 1 from its centre, and (1.5, 1.5) is 2.12 out, which leaves 1.12: radius 0.5
    // misses, 1.2 meets. In the notch both arms are 0.5 away.
    const std::vector<CircleCase> cases = {
        {"touching a box side", box({2, 2}), {}, {2, 0}, 1, true},
        {"clear of a box side", box({2, 2}), {}, {2.01f, 0}, 1, false},
        {"near a box corner", box({2, 2}), {}, {1.7f, 1.7f}, 1, true},
        {"beside a box corner, inside its reach box", box({2, 2}), {}, {1.8f, 1.8f}, 1, false},
        {"circle inside a box", box({4, 4}), {}, {0.5f, 0.5f}, 0.1f, true},
        {"box inside a circle", box({0.2f, 0.2f}), {}, {0, 0}, 5, true},
        {"turned box misses what its bounding box holds",
         box({2, 2}),
         {{}, 45},
         {1.5f, 1.5f},
         0.5f,
         false},
        {"turned box met on its slanted side", box({2, 2}), {{}, 45}, {1.5f, 1.5f}, 1.2f, true},
        {"circles touching", circle(1), {}, {3, 0}, 2, true},
        {"circles apart", circle(1), {}, {3, 0}, 1.9f, false},
        {"scaled circle reaches further", circle(1), {{}, 0, {2, 2, 1}}, {3, 0}, 1.1f, true},
        {"in the U notch, clear of the arms", polygon(uShape()), {}, {1.5f, 2}, 0.45f, false},
        {"in the U notch, touching the arms", polygon(uShape()), {}, {1.5f, 2}, 0.5f, true},
        {"zero radius is a point test", polygon(uShape()), {}, {0.5f, 0.5f}, 0, true},
        {"flat box is never touched", box({2, 2}), {{}, 0, {1, 0, 1}}, {0, 0}, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collider2D* col = make(c.shape, c.at);
        EXPECT_EQ(col->overlapCircle(c.center, c.radius), c.overlaps);
    }
}

// The expected size is the full extent, not half of it.
struct BoundsCase {
    std::string name;
    ShapeMaker shape;
    Placement at;
    Vec3 center;
    Vec3 size;
};

TEST_F(ColliderTest, BoundsAreTheWorldBoxOfTheShape) {
    // The diagonal of a box with side 2, about 2.83, which is its width and height once turned 45.
    const float diag = 2 * std::sqrt(2.0f);
    // The centre is that of the world shape, not of the object: the U turned about (1, 0) spans x
    // -2 to 1 and y -3 to 0, so its centre is (-0.5, -1.5). Depth comes from the object's z with
    // no thickness. A flattened box falls back to a zero-size box at the object's position.
    const std::vector<BoundsCase> cases = {
        {"turned box", box({2, 1}), {{5, 5, 3}, 90}, {5, 5, 3}, {1, 2, 0}},
        {"box at 45", box({2, 2}), {{}, 45}, {0, 0, 0}, {diag, diag, 0}},
        {"box with offset and scale",
         box({2, 1}, {1, 0}),
         {{}, 0, {3, 1, 1}},
         {3, 0, 0},
         {6, 1, 0}},
        {"scaled circle", circle(0.5f, {1, 0}), {{}, 0, {3, 3, 1}}, {3, 0, 0}, {3, 3, 0}},
        {"U turned 180", polygon(uShape()), {{1, 0, -2}, 180}, {-0.5f, -1.5f, -2}, {3, 3, 0}},
        {"flat box sits at its object",
         box({2, 2}),
         {{4, 4, 1}, 0, {0, 1, 1}},
         {4, 4, 1},
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Bounds b = make(c.shape, c.at)->bounds();
        // A tolerance is needed because turned shapes pass through sines and cosines, which are
        // not exact in floats.
        EXPECT_NEAR(b.center.x, c.center.x, 1e-4f);
        EXPECT_NEAR(b.center.y, c.center.y, 1e-4f);
        EXPECT_NEAR(b.center.z, c.center.z, 1e-4f);
        EXPECT_NEAR(b.size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(b.size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(b.size.z, c.size.z, 1e-4f);
    }
}

TEST_F(ColliderTest, BoundsMinMaxAndContainsAreInclusive) {
    // Centred on (1, 1) with size 2 x 4, so it spans x 0 to 2 and y -1 to 3. Without a turn these
    // values are exact, which allows plain equality below.
    auto* b = static_cast<BoxCollider2D*>(make(box({2, 4}), {{1, 1, 0}}));
    engine::Bounds bounds = b->bounds();
    EXPECT_EQ(bounds.min(), (Vec3{0, -1, 0}));
    EXPECT_EQ(bounds.max(), (Vec3{2, 3, 0}));
    EXPECT_TRUE(bounds.contains({2, 3, 0}));
    EXPECT_FALSE(bounds.contains({2.01f, 3, 0}));
    EXPECT_FALSE(bounds.contains({1, 1, 0.01f}));  // a 2D collider's box has no depth
}

TEST_F(ColliderTest, CollidersTakePartOnlyWhileEnabledAndActive) {
    GameObject& parent = engine.createObject("parent");
    GameObject& child = engine.createChild(parent, "child");
    auto* b = child.addComponent<BoxCollider2D>();
    EXPECT_TRUE(b->takesPart());
    b->setEnabled(false);
    EXPECT_FALSE(b->takesPart());
    b->setEnabled(true);
    // The child's own switches stay on here; an inactive ancestor is enough to take its collider
    // out.
    parent.setActive(false);
    EXPECT_FALSE(b->takesPart());
    // Restores the parent first, so that the last check can fail to take part only through the
    // destruction. No tick may come before that check, since b points into the child.
    parent.setActive(true);
    engine.destroy(child);
    EXPECT_FALSE(b->takesPart());  // already out, though torn down only at the end of the frame
}

}  // namespace
