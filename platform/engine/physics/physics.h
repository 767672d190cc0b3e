#pragma once
// Queries over the engine's live colliders.
//
// A collider is considered while it is alive, enabled, on an object active in
// the hierarchy, on a layer in the query's mask and, unless queriesHitTriggers
// is switched off, whatever its trigger flag.
//
// When several colliders qualify, the one drawn on top wins, and lists come
// topmost first. "On top" compares, in order:
//   1. the sorting layer, then the order in layer, given by the draw-order
//      provider (higher is on top; the default gives every object (0, 0));
//   2. the object's world z: smaller is nearer a camera looking along +z, so on top;
//   3. creation: the collider made later is on top.
// Ray casts with a direction return the nearest hit and use this rule only to
// break ties in distance.
//
// Candidates come from a broad phase, a tree of the colliders' world boxes kept
// up to date from change stamps (transforms, shapes) and the engine's collider
// list, so a query costs about the colliders near it; the answers are those of
// testing every collider in turn, which setUsesBroadPhase(false) does instead.
//
// Collider pointers returned here are valid until the end of the frame; keep a
// Ref<> (as the hit records do) to hold on to one for longer.

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/physics/aabb_tree.h"
#include "platform/engine/physics/broad_phase.h"
#include "platform/engine/physics/collider.h"

namespace engine {

class Engine;

inline constexpr int kAllLayers = -1;

// Where an object is drawn among others: the renderer's sorting layer value and
// order in layer.
struct DrawOrder {
    int sortingLayer = 0;
    int orderInLayer = 0;
    constexpr auto operator<=>(const DrawOrder&) const = default;
};
using DrawOrderProvider = std::function<DrawOrder(const GameObject&)>;

struct RaycastHit2D {
    Ref<Collider2D> collider;  // null on a miss
    Vec2 point{};
    Vec2 normal{};
    float distance = 0;
    // Distance over the cast's length (0 for a point cast).
    float fraction = 0;
    explicit operator bool() const { return collider.get() != nullptr; }
};

struct RaycastHit {
    Ref<QuadCollider> collider;  // null on a miss
    Vec3 point{};
    float distance = 0;
    Vec2 textureCoord{};
    explicit operator bool() const { return collider.get() != nullptr; }
};

class Physics2D {
public:
    explicit Physics2D(Engine& engine) : engine_(engine) {}

    // The engine's Physics2D, installed on first use.
    static Physics2D& of(Engine& engine);

    // The topmost collider containing the point, or null.
    Collider2D* overlapPoint(Vec2 point, int layerMask = kAllLayers) const;
    // The topmost collider touching the circle, or null.
    Collider2D* overlapCircle(Vec2 center, float radius, int layerMask = kAllLayers) const;
    // Every collider touching the circle, topmost first.
    std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius,
                                              int layerMask = kAllLayers) const;
    // A zero direction or distance makes a point cast: the topmost collider
    // containing `origin`. Otherwise the nearest collider along the ray within
    // `distance`; a ray starting inside a collider hits it at distance 0.
    RaycastHit2D raycast(Vec2 origin, Vec2 direction,
                         float distance = std::numeric_limits<float>::infinity(),
                         int layerMask = kAllLayers) const;
    // A 3D ray against the quad colliders: the nearest hit, with its texture coordinate.
    RaycastHit raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                       int layerMask = kAllLayers) const;

    // Installed by the renderer so that queries agree with what is drawn on top.
    void setDrawOrderProvider(DrawOrderProvider provider) { drawOrder_ = std::move(provider); }
    DrawOrder drawOrderOf(const GameObject& object) const;
    // Whether `a` is drawn above `b` by the rule above (a collider is not above itself).
    bool isAbove(const Collider2D& a, const Collider2D& b) const;
    bool isAbove(const QuadCollider& a, const QuadCollider& b) const;

    bool queriesHitTriggers() const { return hitTriggers_; }
    void setQueriesHitTriggers(bool on) { hitTriggers_ = on; }

    // Queries find their candidates in a tree of the colliders' boxes (on by
    // default); off, they test every collider in turn. The answers are the same.
    bool usesBroadPhase() const { return useBroadPhase_; }
    void setUsesBroadPhase(bool on) { useBroadPhase_ = on; }

private:
    // Every collider that may take part, or only those whose box may meet
    // `area` or the ray, then those the mask and the switches let through.
    std::vector<Collider2D*> candidates(int layerMask) const;
    std::vector<Collider2D*> candidatesIn(const Aabb& area, int layerMask) const;
    std::vector<Collider2D*> candidatesAlong(Vec2 origin, Vec2 direction, float distance, int layerMask) const;
    void keepTakingPart(std::vector<Collider2D*>& list, int layerMask) const;
    ColliderBroadPhase& broadPhase() const;
    // Sorts topmost first.
    void sortByDrawOrder(std::vector<Collider2D*>& list) const;

    Engine& engine_;
    DrawOrderProvider drawOrder_;
    bool hitTriggers_ = true;
    bool useBroadPhase_ = true;
    mutable std::unique_ptr<ColliderBroadPhase> broadPhase_;
};

}  // namespace engine
