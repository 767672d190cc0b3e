/*
 * Answers point, circle and ray queries over the engine's colliders. A 2D query gathers candidates
 * from the broad phase or a full scan, filters them by enabled state, layer and trigger switch,
 * then runs each collider's exact shape test. Overlap queries choose by draw order, while rays
 * choose by distance and turn to draw order for near-equal hits. The quad ray cast stands apart:
 * it scans the quad colliders directly and uses neither the broad phase nor hitTriggers_.
 */
#include "platform/engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {

// A layer outside 0 to 31 matches no mask, not even kAllLayers; testing the range first also keeps
// the shift defined. Layer 3 with mask 8 passes, since 8 >> 3 leaves bit 0 set.
bool inMask(const GameObject& o, int layerMask) {
    int layer = o.layer();
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}

// Distances closer than this are a tie, decided by the draw order.
constexpr float kSameDistance = 1e-5f;

// The box a circle query may meet (a negative radius reaches no further than its centre).
Aabb circleArea(Vec2 center, float radius) {
    const float r = radius > 0 ? radius : 0;
    return {{center.x - r, center.y - r}, {center.x + r, center.y + r}};
}

}  // namespace

// The instance is made once and registered as a service, so later calls find the same one. The
// returned reference relies on the engine keeping hold of it after the local pointer goes.
Physics2D& Physics2D::of(Engine& engine) {
    if (Physics2D* p = engine.service<Physics2D>()) return *p;
    auto made = std::make_shared<Physics2D>(engine);
    engine.setService<Physics2D>(made);
    return *made;
}

DrawOrder Physics2D::drawOrderOf(const GameObject& object) const {
    return drawOrder_ ? drawOrder_(object) : DrawOrder{};
}

namespace {

// Larger is nearer the top.
struct OrderKey {
    DrawOrder order;
    // World z with its sign turned, so that a larger key means nearer: z = -2 gives 2 and beats z
    // = 5, which gives -5.
    float negZ;
    std::uint64_t created;
    auto operator<=>(const OrderKey& o) const {
        // Compared field by field: z counts only when the draw orders are equal, and creation only
        // when z is equal too.
        return std::tie(order, negZ, created) <=> std::tie(o.order, o.negZ, o.created);
    }
};

template <class C>
OrderKey keyOf(const Physics2D& physics, const C& c) {
    return {physics.drawOrderOf(c.gameObject()), -c.transform().position().z, c.creationIndex()};
}

}  // namespace

bool Physics2D::isAbove(const Collider2D& a, const Collider2D& b) const {
    return keyOf(*this, a) > keyOf(*this, b);
}

bool Physics2D::isAbove(const QuadCollider& a, const QuadCollider& b) const {
    return keyOf(*this, a) > keyOf(*this, b);
}

// Checks only the enabled flag, the layer and the trigger switch. Being alive and active must
// already be settled by whoever built the list.
void Physics2D::keepTakingPart(std::vector<Collider2D*>& list, int layerMask) const {
    std::erase_if(list, [&](Collider2D* c) {
        return !c->enabled() || !inMask(c->gameObject(), layerMask) || (!hitTriggers_ && c->isTrigger());
    });
}

std::vector<Collider2D*> Physics2D::candidates(int layerMask) const {
    // Alive and on active objects only; the rest is checked here.
    std::vector<Collider2D*> out = engine_.findObjectsOfType<Collider2D>();
    keepTakingPart(out, layerMask);
    return out;
}

// Built on first need and synced on every call, so a query sees colliders as they stand now.
// Although const, it changes shared state, so queries on one Physics2D must not run on several
// threads at once.
ColliderBroadPhase& Physics2D::broadPhase() const {
    if (!broadPhase_) broadPhase_ = std::make_unique<ColliderBroadPhase>();
    broadPhase_->sync(engine_);
    return *broadPhase_;
}

std::vector<Collider2D*> Physics2D::candidatesIn(const Aabb& area, int layerMask) const {
    // An infinite radius or a NaN coordinate gives no box the tree can be searched with, so such
    // queries test every collider instead.
    const bool finiteArea = std::isfinite(area.min.x) && std::isfinite(area.min.y) && std::isfinite(area.max.x) &&
                            std::isfinite(area.max.y);
    if (!useBroadPhase_ || !finiteArea) return candidates(layerMask);
    std::vector<Collider2D*> out = broadPhase().overlapping(area);
    keepTakingPart(out, layerMask);
    return out;
}

std::vector<Collider2D*> Physics2D::candidatesAlong(Vec2 origin, Vec2 direction, float distance,
                                                    int layerMask) const {
    // An infinite distance is allowed here, being the default of raycast; only NaN is refused.
    const bool finiteRay = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(direction.x) &&
                           std::isfinite(direction.y) && !std::isnan(distance);
    if (!useBroadPhase_ || !finiteRay) return candidates(layerMask);
    std::vector<Collider2D*> out = broadPhase().alongRay(origin, direction, distance);
    keepTakingPart(out, layerMask);
    return out;
}

void Physics2D::sortByDrawOrder(std::vector<Collider2D*>& list) const {
    // The provider may be costly: one key per collider.
    std::vector<std::pair<OrderKey, Collider2D*>> keyed;
    keyed.reserve(list.size());
    for (Collider2D* c : list) keyed.emplace_back(keyOf(*this, *c), c);
    // Only keys are compared, never pointers. std::sort is not stable, so the creation index is
    // what settles colliders with equal order and z.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& x, const auto& y) { return x.first > y.first; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

Collider2D* Physics2D::overlapPoint(Vec2 point, int layerMask) const {
    Collider2D* best = nullptr;
    // The point becomes a box of zero size. The shape test runs before isAbove, so draw orders are
    // looked up only when two colliders both contain the point.
    for (Collider2D* c : candidatesIn({point, point}, layerMask))
        if (c->overlapPoint(point) && (!best || isAbove(*c, *best))) best = c;
    return best;
}

Collider2D* Physics2D::overlapCircle(Vec2 center, float radius, int layerMask) const {
    Collider2D* best = nullptr;
    for (Collider2D* c : candidatesIn(circleArea(center, radius), layerMask))
        if (c->overlapCircle(center, radius) && (!best || isAbove(*c, *best))) best = c;
    return best;
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vec2 center, float radius,
                                                     int layerMask) const {
    std::vector<Collider2D*> hits = candidatesIn(circleArea(center, radius), layerMask);
    // Misses go before sorting, so no draw-order key is computed for them.
    std::erase_if(hits, [&](Collider2D* c) { return !c->overlapCircle(center, radius); });
    sortByDrawOrder(hits);
    return hits;
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) const {
    RaycastHit2D out;
    // The limit is on the squared length, so directions shorter than about 1e-6 count as zero. A
    // negative distance also makes a point cast; normal, distance and fraction then keep their
    // zero defaults.
    if (direction.sqrLength() < 1e-12f || distance <= 0) {
        if (Collider2D* c = overlapPoint(origin, layerMask)) {
            out.collider = c;
            out.point = origin;
        }
        return out;
    }
    // With unit length, hit distances are in world units whatever the caller's vector: (3, 4)
    // becomes (0.6, 0.8).
    Vec2 dir = direction.normalized();
    Collider2D* best = nullptr;
    ShapeHit bestHit;
    for (Collider2D* c : candidatesAlong(origin, dir, distance, layerMask)) {
        auto hit = c->raycast(origin, dir, distance);
        if (!hit) continue;
        // With the best at 2.0, a hit at 1.9999 replaces it outright, while one at 2.000005 is a
        // tie and wins only if drawn above.
        bool nearer = !best || hit->distance < bestHit.distance - kSameDistance;
        bool tie = best && std::fabs(hit->distance - bestHit.distance) <= kSameDistance;
        if (nearer || (tie && isAbove(*c, *best))) {
            best = c;
            bestHit = *hit;
        }
    }
    if (!best) return out;
    out.collider = best;
    out.point = bestHit.point;
    out.normal = bestHit.normal;
    out.distance = bestHit.distance;
    // A hit at 2.5 on a cast of 10 gives 0.25; an infinite cast has no length to divide by and
    // reports 0.
    out.fraction = std::isinf(distance) ? 0 : bestHit.distance / distance;
    return out;
}

RaycastHit Physics2D::raycast(const Ray& ray, float maxDistance, int layerMask) const {
    RaycastHit out;
    QuadCollider* best = nullptr;
    QuadHit bestHit;
    for (QuadCollider* q : engine_.findObjectsOfType<QuadCollider>()) {
        if (!q->takesPart() || !inMask(q->gameObject(), layerMask)) continue;
        auto hit = q->raycast(ray, maxDistance);
        if (!hit) continue;
        // Same tie rule as the 2D cast, so quads lying in one plane resolve to the one drawn on
        // top.
        bool nearer = !best || hit->distance < bestHit.distance - kSameDistance;
        bool tie = best && std::fabs(hit->distance - bestHit.distance) <= kSameDistance;
        if (nearer || (tie && isAbove(*q, *best))) {
            best = q;
            bestHit = *hit;
        }
    }
    if (!best) return out;
    out.collider = best;
    out.point = bestHit.point;
    out.distance = bestHit.distance;
    out.textureCoord = bestHit.textureCoord;
    return out;
}

}  // namespace engine
