/*
 * Builds small scenes in a fresh engine and checks what the 2D point, circle and ray queries, and
 * the rays against quads, report about them. A typical test places named objects through a fixture
 * helper, runs queries and compares the returned names, distances and points with numbers worked
 * out from the sizes and positions. Objects belong to the engine, so tests that loop over cases
 * destroy theirs before the next round, or the old ones would answer too. The quad tests extend
 * the same fixture with a camera and turn world points into camera rays.
 */
#include "platform/engine/physics/physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"

using engine::BoxCollider2D;
using engine::Camera;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::DrawOrder;
using engine::Engine;
using engine::GameObject;
using engine::Physics2D;
using engine::QuadCollider;
using engine::Vec2;
using engine::Vec3;

namespace {

// gtest makes a new fixture object for every test, so each one starts with its own engine and no
// objects left from another test.
class PhysicsTest : public testing::Test {
protected:
    // The object has no parent, so the local position is also its world position. The default size
    // of 2 by 2 makes the box reach 1 unit to each side of `at`. The engine owns the box, and the
    // pointer is valid until the object is destroyed.
    BoxCollider2D* boxAt(const std::string& name, Vec3 at, Vec2 size = {2, 2}) {
        GameObject& o = engine.createObject(name);
        o.transform().setLocalPosition(at);
        auto* b = o.addComponent<BoxCollider2D>();
        b->setSize(size);
        return b;
    }
    // Keeps the order of the list, so comparing the result also checks which collider came first.
    std::vector<std::string> names(const std::vector<Collider2D*>& list) {
        std::vector<std::string> out;
        for (auto* c : list) out.push_back(c->gameObject().name());
        return out;
    }
    // A miss becomes the text "none", so a failed comparison prints readable names instead of
    // following a null pointer.
    static std::string nameOf(const Collider2D* c) { return c ? c->gameObject().name() : "none"; }

    // Must stay declared before `physics`: members are initialised in order of declaration, and
    // `physics` is obtained from this engine.
    Engine engine;
    Physics2D& physics = Physics2D::of(engine);
};

TEST_F(PhysicsTest, OnlyLiveEnabledActiveCollidersAreFound) {
    struct Case {
        std::string name;
        std::function<void(BoxCollider2D&)> change;
        bool found;
    };
    // Each change is applied to a fresh box that the queries would otherwise find. The last row is
    // the counter-check: disabling a different component on the same object must not hide the box.
    const std::vector<Case> cases = {
        {"as made", [](BoxCollider2D&) {}, true},
        {"collider disabled", [](BoxCollider2D& b) { b.setEnabled(false); }, false},
        {"object inactive", [](BoxCollider2D& b) { b.gameObject().setActive(false); }, false},
        {"parent inactive", [](BoxCollider2D& b) { b.gameObject().parent()->setActive(false); },
         false},
        {"object being destroyed", [this](BoxCollider2D& b) { engine.destroy(b.gameObject()); },
         false},
        {"collider being destroyed", [this](BoxCollider2D& b) { engine.destroy(b); }, false},
        {"other component disabled",
         [](BoxCollider2D& b) { b.gameObject().addComponent<Camera>()->setEnabled(false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box sits on a child so that the "parent inactive" case has a parent to switch off.
        GameObject& parent = engine.createObject("parent");
        GameObject& child = engine.createChild(parent, "target");
        auto* box = child.addComponent<BoxCollider2D>();
        c.change(*box);
        // No tick has run since the change, so the two `engine.destroy` cases check that a
        // collider disappears from queries as soon as its destruction is requested.
        EXPECT_EQ(physics.overlapPoint({0, 0}) != nullptr, c.found);
        // The box covers x from -1 to 1 and the circle reaches left to 3 - 2.5 = 0.5, so they
        // overlap although the circle's centre is outside the box.
        EXPECT_EQ(physics.overlapCircle({3, 0}, 2.5f) != nullptr, c.found);
        EXPECT_EQ(physics.overlapCircleAll({0, 0}, 1).size(), c.found ? 1u : 0u);
        // A zero direction makes the ray a point test at its origin.
        EXPECT_EQ(static_cast<bool>(physics.raycast({0, 0}, {0, 0})), c.found);
        EXPECT_EQ(static_cast<bool>(physics.raycast({-5, 0}, {1, 0})), c.found);
        engine.destroyImmediate(parent);
        engine.tick();  // flush what the case queued
    }
}

TEST_F(PhysicsTest, TopmostWinsByLayerThenOrderThenZThenCreation) {
    struct Obj {
        std::string name;
        float z;
        DrawOrder order;
    };
    struct Case {
        std::string name;
        std::vector<Obj> objects;  // made in this order
        std::vector<std::string> topmostFirst;
    };
    // In "mixed", b and d share the nearest z of -1 and d was made later, so d comes first, then
    // b, then c at z 0 and a at z 1. In the sorting layer case, layer 1 wins although its order of
    // -10 is far below 10.
    const std::vector<Case> cases = {
        {"same z: the later one", {{"a", 0, {}}, {"b", 0, {}}, {"c", 0, {}}}, {"c", "b", "a"}},
        {"nearer z beats later creation", {{"near", -1, {}}, {"far", 0, {}}}, {"near", "far"}},
        {"order in layer beats z", {{"high", 5, {0, 2}}, {"low", -5, {0, 1}}}, {"high", "low"}},
        {"sorting layer beats order in layer",
         {{"front", 0, {1, -10}}, {"back", 0, {0, 10}}, {"back2", 0, {0, 10}}},
         {"front", "back2", "back"}},
        {"mixed", {{"a", 1, {}}, {"b", -1, {}}, {"c", 0, {}}, {"d", -1, {}}}, {"d", "b", "c", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, DrawOrder> orders;
        std::vector<GameObject*> made;
        for (const Obj& o : c.objects) {
            made.push_back(&boxAt(o.name, {0, 0, o.z})->gameObject());
            orders[o.name] = o.order;
        }
        // The lambda holds a reference to this round's map, and `at` throws for a name that is not
        // in it, so the map is filled for all objects before the first query.
        physics.setDrawOrderProvider([&](const GameObject& g) { return orders.at(g.name()); });
        EXPECT_EQ(names(physics.overlapCircleAll({0, 0}, 0.5f)), c.topmostFirst);
        EXPECT_EQ(nameOf(physics.overlapPoint({0.5f, 0.5f})), c.topmostFirst.front());
        EXPECT_EQ(nameOf(physics.overlapCircle({0, 0}, 0.1f)), c.topmostFirst.front());
        EXPECT_EQ(nameOf(physics.raycast({0, 0}, {0, 0}).collider.get()), c.topmostFirst.front());
        // Ray from inside all of them: every hit is at distance 0, so the order decides.
        EXPECT_EQ(nameOf(physics.raycast({0, 0}, {1, 0}).collider.get()), c.topmostFirst.front());
        // Taken out before `orders` goes out of scope at the end of the round, or the provider
        // would refer to a dead map.
        physics.setDrawOrderProvider(nullptr);
        for (GameObject* g : made) engine.destroyImmediate(*g);
    }
}

TEST_F(PhysicsTest, OverlapCircleAllListsOnlyWhatTouches) {
    boxAt("left", {-3, 0, 0});
    boxAt("middle", {0, 0, 0});
    boxAt("right", {3, 0, 0});
    // The circle covers x from -2 to -1. The left box ends at -2 and the middle one starts at -1,
    // so both touch it in a single point, which counts. At equal z the later made "middle" comes
    // first.
    EXPECT_EQ(names(physics.overlapCircleAll({-1.5f, 0}, 0.5f)),
              (std::vector<std::string>{"middle", "left"}));
    EXPECT_EQ(names(physics.overlapCircleAll({0, 5}, 1)), std::vector<std::string>{});
    EXPECT_EQ(physics.overlapCircle({0, 5}, 1), nullptr);
}

TEST_F(PhysicsTest, LayerMaskAndTriggers) {
    BoxCollider2D* ui = boxAt("ui", {0, 0, -1});
    ui->gameObject().setLayer(5);
    BoxCollider2D* trigger = boxAt("trigger", {0, 0, 0});
    trigger->setTrigger(true);
    boxAt("plain", {0, 0, 1});
    EXPECT_EQ(nameOf(physics.overlapPoint({0, 0})), "ui");
    // A set bit in the mask lets that layer in. `~(1 << 5)` leaves out layer 5 alone, so the ui
    // box drops away and the next one in z, the trigger, is on top.
    EXPECT_EQ(nameOf(physics.overlapPoint({0, 0}, ~(1 << 5))), "trigger");
    EXPECT_EQ(nameOf(physics.overlapPoint({0, 0}, 1 << 5)), "ui");
    EXPECT_EQ(physics.overlapPoint({0, 0}, 1 << 7), nullptr);
    physics.setQueriesHitTriggers(false);
    EXPECT_EQ(nameOf(physics.overlapPoint({0, 0}, ~(1 << 5))), "plain");
    // The ui box and the plain one remain, as the trigger is now skipped and no mask is given.
    EXPECT_EQ(physics.overlapCircleAll({0, 0}, 1).size(), 2u);
}

TEST_F(PhysicsTest, DirectedRayHitsTheNearest) {
    boxAt("far", {10, 0, -5});  // on top, but further along
    boxAt("near", {4, 0, 0});
    GameObject& round = engine.createObject("round");
    round.transform().setLocalPosition({0, 6, 0});
    round.addComponent<CircleCollider2D>()->setRadius(1);

    // The direction has length 2 but the distance is still in world units: the near box starts at
    // 4 - 1 = 3, so the distance is 3 and the fraction 3 / 20 = 0.15. The far box would win by z,
    // but a directed ray goes by distance first.
    engine::RaycastHit2D hit = physics.raycast({0, 0}, {2, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(nameOf(hit.collider.get()), "near");
    EXPECT_FLOAT_EQ(hit.distance, 3);
    EXPECT_FLOAT_EQ(hit.fraction, 0.15f);
    EXPECT_EQ(hit.point, (Vec2{3, 0}));
    EXPECT_EQ(hit.normal, (Vec2{-1, 0}));

    EXPECT_FALSE(physics.raycast({0, 0}, {1, 0}, 2.5f));  // too short
    EXPECT_FALSE(physics.raycast({0, 0}, {-1, 0}));

    // The circle's lowest point is at 6 - 1 = 5 straight above the origin.
    hit = physics.raycast({0, 0}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(nameOf(hit.collider.get()), "round");
    EXPECT_FLOAT_EQ(hit.distance, 5);
    EXPECT_FLOAT_EQ(hit.fraction, 0);  // an endless ray has no fraction

    // A point cast reports the queried point itself, at distance 0, and not a point on the
    // outline.
    hit = physics.raycast({4, 0.5f}, {0, 0});  // a point cast
    ASSERT_TRUE(hit);
    EXPECT_EQ(nameOf(hit.collider.get()), "near");
    EXPECT_EQ(hit.point, (Vec2{4, 0.5f}));
    EXPECT_EQ(hit.distance, 0);
    EXPECT_FALSE(physics.raycast({0, 0}, {0, 0}));
}

TEST_F(PhysicsTest, HitRecordsForgetDestroyedColliders) {
    BoxCollider2D* b = boxAt("b", {});
    engine::RaycastHit2D hit = physics.raycast({0, 0}, {0, 0});
    ASSERT_TRUE(hit);
    engine.destroy(b->gameObject());
    // The tick carries out the queued destruction. The record must then turn false by itself,
    // since a caller may keep it longer than the collider lives. `b` dangles from here on.
    engine.tick();
    EXPECT_FALSE(hit);
    EXPECT_EQ(hit.collider.get(), nullptr);
}

// --- rays against textured quads ------------------------------------------

class QuadRayTest : public PhysicsTest {
protected:
    // The camera stands at z -10 facing towards larger z, so a quad at z 0 is hit at distance 10.
    // Its view is orthographic, so a ray keeps the same world x and y at every depth.
    QuadRayTest() {
        GameObject& camObj = engine.createObject("Main Camera");
        camObj.setTag(Camera::kMainTag);
        camObj.transform().setLocalPosition({0, 0, -10});
        cam = camObj.addComponent<Camera>();
        cam->setOrthographicSize(5);
    }
    QuadCollider* quadAt(const std::string& name, Vec3 at, Vec2 size, float rotation = 0,
                         Vec3 scale = {1, 1, 1}) {
        GameObject& o = engine.createObject(name);
        o.transform().setLocalPosition(at);
        o.transform().setLocalRotation(rotation);
        o.transform().setLocalScale(scale);
        auto* q = o.addComponent<QuadCollider>();
        q->setSize(size);
        return q;
    }
    // The camera ray through the screen point that shows world point `world`.
    engine::RaycastHit castThrough(Vec2 world) {
        Vec3 screen = cam->worldToScreen(Vec3{world.x, world.y, 0});
        return physics.raycast(cam->screenPointToRay(screen.xy()));
    }
    Camera* cam = nullptr;
};

TEST_F(QuadRayTest, TextureCoordinateAcrossTheQuad) {
    struct Case {
        std::string name;
        float rotation;
        Vec3 scale;
        Vec2 world;
        bool hit;
        Vec2 uv;
    };
    // The quad is 4 by 2 around the origin, so without turning or scaling u = (x + 2) / 4 and v =
    // (y + 1) / 2: the point (1, 0.5) gives 0.75 and 0.75. A turn of 90 degrees takes the corner
    // (-2, -1) to (1, -2). With x scale -1, world x -2 is local x 2, hence u 1.
    const std::vector<Case> cases = {
        {"centre", 0, {1, 1, 1}, {0, 0}, true, {0.5f, 0.5f}},
        {"bottom left", 0, {1, 1, 1}, {-2, -1}, true, {0, 0}},
        {"bottom right", 0, {1, 1, 1}, {2, -1}, true, {1, 0}},
        {"top left", 0, {1, 1, 1}, {-2, 1}, true, {0, 1}},
        {"top right", 0, {1, 1, 1}, {2, 1}, true, {1, 1}},
        {"three quarters along", 0, {1, 1, 1}, {1, 0.5f}, true, {0.75f, 0.75f}},
        {"just outside", 0, {1, 1, 1}, {2.05f, 0}, false, {}},
        {"above", 0, {1, 1, 1}, {0, 1.2f}, false, {}},
        {"turned 90: its bottom left is at world bottom right",
         90,
         {1, 1, 1},
         {1, -2},
         true,
         {0, 0}},
        {"scaled 2: corner moves out", 0, {2, 2, 1}, {-4, -2}, true, {0, 0}},
        {"mirrored: left is u 1", 0, {-1, 1, 1}, {-2, 0}, true, {1, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuadCollider* q = quadAt("quad", {0, 0, 0}, {4, 2}, c.rotation, c.scale);
        engine::RaycastHit hit = castThrough(c.world);
        EXPECT_EQ(static_cast<bool>(hit), c.hit);
        // A wrong hit or miss is already reported above, and the details of a miss have nothing to
        // be compared with.
        if (hit && c.hit) {
            EXPECT_EQ(hit.collider.get(), q);
            EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
            EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
            EXPECT_NEAR(hit.distance, 10, 1e-4f);
            EXPECT_NEAR(hit.point.z, 0, 1e-6f);
        }
        engine.destroyImmediate(q->gameObject());
    }
}

TEST_F(QuadRayTest, NearestLiveQuadInFrontOfTheCamera) {
    // The back quad covers x from -2 to 2 and the front one from -1 to 3. Both lie under x 0,
    // where the nearer z wins, while x -1.5 meets the back one alone.
    QuadCollider* back = quadAt("back", {0, 0, 2}, {4, 4});
    QuadCollider* front = quadAt("front", {1, 0, 0}, {4, 4});
    quadAt("behind camera", {0, 0, -20}, {100, 100});
    EXPECT_EQ(castThrough({0, 0}).collider.get(), front);
    EXPECT_EQ(castThrough({-1.5f, 0}).collider.get(), back);  // only the back one reaches there
    front->setEnabled(false);
    EXPECT_EQ(castThrough({0, 0}).collider.get(), back);
    back->gameObject().setActive(false);
    // The large quad behind the camera is still live and covers this point, so a miss here proves
    // that rays do not look backwards.
    EXPECT_FALSE(castThrough({0, 0}));
    front->setEnabled(true);
    // The front quad is live again, 10 units from the camera, so a ray of length 5 ends before it.
    EXPECT_FALSE(physics.raycast(cam->screenPointToRay({540, 960}), 5));  // too short to reach
    EXPECT_FALSE(physics.raycast(engine::Ray{{0, 0, -10}, {1, 0, 0}}));   // parallel to the quads
}

}  // namespace
