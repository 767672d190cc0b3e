/*
 * Checks that physics queries answered through the broad phase equal those of a plain linear scan,
 * over seeded random worlds, and separately that the bounding-box tree keeps a low height. A scene
 * is filled by addCollider(), altered by change(), and questioned by expectSameAnswers(), which
 * asks the same thing with the broad phase on and then off. The random choices come from one
 * generator in a fixed sequence, so a seed replays its scene; adding or removing a single draw
 * changes what follows it.
 */
#include "platform/engine/physics/broad_phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/aabb_tree.h"
#include "platform/engine/physics/physics.h"

using engine::Collider2D;
using engine::DrawOrder;
using engine::Engine;
using engine::GameObject;
using engine::Physics2D;
using engine::Vec2;

namespace {

// Random scenes (seeded) of every shape kind under moved, turned and scaled
// parents, with triggers, layers, switched-off colliders and inactive objects;
// then rounds of changes (moves, new shapes, reparenting, destruction) with
// queries between them, each asked with the broad phase and by the linear
// scan. The answers must be the same, the topmost-wins order included.
struct Scene {
    unsigned seed;
    int colliders;
    float spread;  // half the width of the area they are scattered over
    // GoogleTest finds this by argument lookup and uses it to describe the parameter in failure
    // output. It prints the full width, so a spread of 0.5 reads as 1 unit.
    friend void PrintTo(const Scene& s, std::ostream* os) {
        *os << "seed " << s.seed << ", " << s.colliders << " colliders over " << 2 * s.spread << " units";
    }
};

class BroadPhaseMatchesScanTest : public testing::TestWithParam<Scene> {
protected:
    // The generator's sequence is fixed by the standard but the distribution's arithmetic is not,
    // so one seed can give different scenes under different standard libraries.
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    // Gives 0 to n - 1. n must be positive, since zero would divide by zero.
    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    // Drops references to destroyed objects before drawing, so the index fits what is left.
    // Inactive objects stay eligible, and null means nothing is left to choose.
    GameObject* anyObject() {
        std::erase_if(objects, [](auto& r) { return !r.get(); });
        return objects.empty() ? nullptr : objects[static_cast<std::size_t>(below(static_cast<int>(objects.size())))].get();
    }

    void addCollider() {
        const float s = GetParam().spread;
        // About a third of the colliders hang under an earlier object, and chains can form, so
        // world shapes come from several combined transforms.
        GameObject* parent = below(3) == 0 ? anyObject() : nullptr;
        GameObject& o = parent ? engine.createChild(*parent, "c") : engine.createObject("c");
        // Depth is 0, 1 or 2, which makes ties frequent. The braces matter too: their elements are
        // evaluated left to right, which keeps the draws in a fixed order.
        o.transform().setLocalPosition({uniform(-s, s), uniform(-s, s), static_cast<float>(below(3))});
        o.transform().setLocalRotation(uniform(0, 360));
        // One in ten is flattened on x and has no area, one in ten is mirrored by a negative
        // scale, and the rest get ordinary uneven scales.
        const int scaleKind = below(10);
        o.transform().setLocalScale(scaleKind == 0   ? engine::Vec3{0, 1, 1}
                                    : scaleKind == 1 ? engine::Vec3{-1.5f, 0.5f, 1}
                                                     : engine::Vec3{uniform(0.3f, 2), uniform(0.3f, 2), 1});
        o.setLayer(below(4));
        Collider2D* c = nullptr;
        switch (below(3)) {
            case 0: {
                auto* b = o.addComponent<engine::BoxCollider2D>();
                b->setSize({uniform(0.1f, 3), uniform(0.1f, 3)});
                c = b;
                break;
            }
            case 1: {
                auto* circle = o.addComponent<engine::CircleCollider2D>();
                circle->setRadius(uniform(0.05f, 1.5f));
                c = circle;
                break;
            }
            default: {
                auto* p = o.addComponent<engine::PolygonCollider2D>();
                // A concave outline: the point (0.7, 0.3) dents the top, so a point can lie within
                // its bounding box and still miss the shape.
                p->setPoints({{0, 0}, {1.5f, 0}, {1.5f, 1.2f}, {0.7f, 0.3f}, {0, 1.2f}});
                c = p;
                break;
            }
        }
        if (below(4) == 0) c->setOffset({uniform(-1, 1), uniform(-1, 1)});
        c->setTrigger(below(5) == 0);
        if (below(8) == 0) c->setEnabled(false);
        if (below(10) == 0) o.setActive(false);
        objects.emplace_back(&o);
    }

    void change() {
        const float s = GetParam().spread;
        GameObject* o = anyObject();
        if (!o) return addCollider();
        switch (below(8)) {
            case 0: o->transform().setLocalPosition({uniform(-s, s), uniform(-s, s), 0}); break;
            // A nudge that leaves the new box almost on top of the old one, unlike the jump in the
            // case before.
            case 1: o->transform().setLocalPosition(o->transform().localPosition() + engine::Vec3{0.02f, 0, 0}); break;
            case 2: o->transform().setLocalRotation(uniform(0, 360)); break;
            case 3: o->setActive(!o->activeSelf()); break;
            case 4: engine.destroy(*o); break;
            case 5:
                // A polygon matches neither branch, so for it this change does nothing.
                if (auto* b = o->getComponent<engine::BoxCollider2D>()) b->setSize({uniform(0.1f, 4), uniform(0.1f, 4)});
                else if (auto* c = o->getComponent<engine::CircleCollider2D>()) c->setRadius(uniform(0.05f, 2));
                break;
            case 6:
                if (GameObject* p = anyObject(); p && p != o) {
                    bool cycle = false;
                    // Walks from the new parent up to the root. Meeting the object on the way
                    // means the parent is its descendant, and attaching would close a loop.
                    for (GameObject* up = p; up; up = up->parent()) cycle = cycle || up == o;
                    if (!cycle) o->setParent(p, below(2) == 0);
                }
                break;
            default: addCollider(); break;
        }
    }

    Vec2 point() {
        const float s = GetParam().spread * 1.2f;
        // Reaches a fifth beyond the scattered area, ±12 for a spread of 10, so some queries start
        // outside it.
        return {uniform(-s, s), uniform(-s, s)};
    }

    void expectSameAnswers(const std::string& where) {
        for (int q = 0; q < 40; ++q) {
            const Vec2 at = point();
            const float radius = below(6) == 0 ? 0 : uniform(0, 2);
            // The two layer draws may coincide, so the mask holds one or two of the four layers in
            // use.
            const int mask = below(3) == 0 ? (1 << below(4)) | (1 << below(4)) : engine::kAllLayers;
            Vec2 direction{uniform(-1, 1), uniform(-1, 1)};
            // Replaces the random direction with (1, 0), (1, -1), (0, -1) or (0, 0), so
            // axis-parallel rays and a ray without direction are asked as well.
            if (below(6) == 0) direction = {below(2) ? 1.0f : 0.0f, below(2) ? 0.0f : -1.0f};
            const float distance = below(3) == 0 ? std::numeric_limits<float>::infinity() : uniform(0, 10);
            physics.setQueriesHitTriggers(below(4) != 0);
            // Only the broad-phase switch differs between the two runs. The trigger setting and
            // the query values are drawn beforehand, and drawing inside would give each run its
            // own question.
            auto ask = [&](bool broad) {
                physics.setUsesBroadPhase(broad);
                Answers a;
                a.point = physics.overlapPoint(at, mask);
                a.circle = physics.overlapCircle(at, radius, mask);
                a.all = physics.overlapCircleAll(at, radius, mask);
                a.ray = physics.raycast(at, direction, distance, mask);
                a.pointCast = physics.raycast(at, {0, 0}, 0, mask);
                return a;
            };
            const Answers broad = ask(true), scan = ask(false);
            const std::string what = where + ", query " + std::to_string(q);
            EXPECT_EQ(broad.point, scan.point) << what;
            EXPECT_EQ(broad.circle, scan.circle) << what;
            // Compares the order of the hits as well as their set.
            EXPECT_EQ(broad.all, scan.all) << what;
            EXPECT_EQ(broad.ray.collider.get(), scan.ray.collider.get()) << what;
            // Exact equality is intended, with no tolerance: both routes must arrive at the same
            // float.
            EXPECT_EQ(broad.ray.distance, scan.ray.distance) << what;
            EXPECT_EQ(broad.ray.point.x, scan.ray.point.x) << what;
            EXPECT_EQ(broad.ray.point.y, scan.ray.point.y) << what;
            EXPECT_EQ(broad.pointCast.collider.get(), scan.pointCast.collider.get()) << what;
            // Stops at the first differing query, which keeps one fault from flooding the output.
            if (testing::Test::HasFailure()) return;
        }
    }

    struct Answers {
        Collider2D* point = nullptr;
        Collider2D* circle = nullptr;
        std::vector<Collider2D*> all;
        engine::RaycastHit2D ray;
        engine::RaycastHit2D pointCast;
    };

    std::mt19937 rng{GetParam().seed};
    Engine engine;
    // Bound to this engine, so it must be declared after it.
    Physics2D& physics = Physics2D::of(engine);
    std::vector<engine::Ref<GameObject>> objects;
};

// The provider maps layers 0 to 3 to the pairs (0, 0), (1, 0), (0, 1) and (1, 1). Objects on one
// layer tie there and leave the decision to depth and creation.
TEST_P(BroadPhaseMatchesScanTest, QueriesAgreeWithTheLinearScan) {
    // Two sorting layers and a few orders, so that z and creation often decide.
    physics.setDrawOrderProvider([](const GameObject& o) { return DrawOrder{o.layer() % 2, o.layer() / 2}; });
    for (int i = 0; i < GetParam().colliders; ++i) addCollider();
    for (int round = 0; round < 12; ++round) {
        expectSameAnswers("seed " + std::to_string(GetParam().seed) + ", round " + std::to_string(round));
        if (HasFailure()) return;
        // Changes about a tenth of the scene and at least one object: 200 colliders give 21
        // changes, 5 give 1.
        for (int i = 0; i < GetParam().colliders / 10 + 1; ++i) change();
        // Ticks only after every third round, so queries also run while destroyed objects still
        // await their teardown at the end of a frame.
        if (round % 3 == 2) engine.tick();
    }
}

// Density varies as well as count: seeds 3 and 4 both have 200 colliders, over 20 and 4 units. The
// seed also makes the test name, so it must be unique.
INSTANTIATE_TEST_SUITE_P(Scenes, BroadPhaseMatchesScanTest,
                         testing::Values(Scene{1, 5, 2}, Scene{2, 40, 4}, Scene{3, 200, 10}, Scene{4, 200, 2},
                                         Scene{5, 600, 30}, Scene{6, 60, 0.5f}),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

// The tree stays shallow however its boxes come: in a row, in a column, all
// in one place, or removed from one end.
TEST(AabbTreeTest, StaysBalanced) {
    struct Case {
        const char* name;
        Vec2 step;
    };
    for (const Case& c : {Case{"row", {1, 0}}, Case{"column", {0, 1}}, Case{"one place", {0, 0}}}) {
        engine::AabbTree tree;
        std::vector<int> leaves;
        for (int i = 0; i < 1024; ++i) {
            const Vec2 at{c.step.x * static_cast<float>(i), c.step.y * static_cast<float>(i)};
            leaves.push_back(tree.insert({at, {at.x + 0.5f, at.y + 0.5f}}, nullptr));
        }
        // A perfectly balanced tree of 1024 leaves has about 10 levels, so 20 leaves slack, while
        // a tree grown as a chain would be near a thousand high.
        EXPECT_LE(tree.height(), 20) << c.name;
        // Removes in insertion order, which strips a row or column from one end. The handles saved
        // earlier must stay valid while other leaves go.
        for (int i = 0; i < 1000; ++i) tree.remove(leaves[static_cast<std::size_t>(i)]);
        EXPECT_EQ(tree.leafCount(), 24) << c.name;
        EXPECT_LE(tree.height(), 10) << c.name;
        int found = 0;
        // The predicate accepts any box, so the walk must reach the 24 remaining leaves; a lost or
        // doubled leaf changes the count.
        tree.query([](const engine::Aabb&) { return true; }, [&](void*) { ++found; });
        EXPECT_EQ(found, 24) << c.name;
    }
}

}  // namespace
