/*
 * Keeps an entry for each listed collider, plus a tree leaf when its box is finite, and answers
 * area and ray queries by box alone. sync does its work only when the engine's list version or the
 * global change stamp differs from the last one seen. It has to run before a query, because
 * queries read the tree as it stands and return the stored pointers.
 */
#include "platform/engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {

bool finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) && std::isfinite(b.max.y);
}

Aabb boxOf(const Collider2D& c) {
    const Bounds b = c.bounds();
    const Vec3 lo = b.min(), hi = b.max();
    return {{lo.x, lo.y}, {hi.x, hi.y}};
}

// Ray against box, both ends inclusive, a little slack for rounding.
bool rayMeets(const Aabb& box, Vec2 origin, Vec2 direction, float distance) {
    constexpr float kSlack = 1e-4f;
    // The ray is inside the box between enter and leave, narrowed axis by axis. For a box from 2
    // to 4 on x, origin 0 and direction 1, they become about 2 and 4; with a distance of 1, leave
    // stays 1 and the box is refused.
    float enter = 0, leave = distance;
    const float o[2] = {origin.x, origin.y}, d[2] = {direction.x, direction.y};
    const float lo[2] = {box.min.x - kSlack, box.min.y - kSlack}, hi[2] = {box.max.x + kSlack, box.max.y + kSlack};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis], t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave + kSlack) return false;
    }
    return true;
}

}  // namespace

void ColliderBroadPhase::place(Entry& e) {
    const Aabb tight = boxOf(*e.collider);
    e.stamp = ChangeStamp::last();
    // A box that is not finite could spread into the merged boxes of its ancestors, so such a
    // collider stays out of the tree.
    const bool boxed = finite(tight);
    if (boxed && e.leaf != AabbTree::kNone) {
        tree_.move(e.leaf, tight, kMargin);
    } else if (boxed) {
        e.leaf = tree_.insert(tight.grown(kMargin), e.collider);
        --unboxed_;
    } else if (e.leaf != AabbTree::kNone) {
        tree_.remove(e.leaf);
        e.leaf = AabbTree::kNone;
        ++unboxed_;
    }
}

void ColliderBroadPhase::drop(std::size_t i) {
    Entry& e = entries_[i];
    if (e.leaf != AabbTree::kNone) tree_.remove(e.leaf);
    else --unboxed_;
    // e refers to slot i, so its key must be erased before the last entry is copied over it. The
    // pointer serves only as a key here, as the collider may be gone.
    index_.erase(e.collider);
    if (i + 1 != entries_.size()) {
        entries_[i] = entries_.back();
        index_[entries_[i].collider] = i;
    }
    entries_.pop_back();
}

void ColliderBroadPhase::sync(const Engine& engine) {
    const std::uint64_t version = engine.componentsOfTypeVersion<Collider2D>();
    if (version != listVersion_) {
        listVersion_ = version;
        ++generation_;
        // Entries for colliders no longer listed are found by not being seen;
        // their pointers are not followed, as they may be gone.
        for (Component* c : engine.componentsOfType<Collider2D>()) {
            auto* collider = static_cast<Collider2D*>(c);
            auto it = index_.find(collider);
            // A known address with another creation order is a new collider, so the old entry goes
            // with its leaf. drop also invalidates the iterator, hence the reset.
            if (it != index_.end() && entries_[it->second].creation != c->creationOrder()) {
                drop(it->second);
                it = index_.end();
            }
            if (it == index_.end()) {
                Entry e;
                e.collider = collider;
                e.creation = c->creationOrder();
                e.seen = generation_;
                ++unboxed_;  // until placed
                entries_.push_back(e);
                index_[collider] = entries_.size() - 1;
                place(entries_.back());
            } else {
                entries_[it->second].seen = generation_;
            }
        }
        // Going backwards matters: drop fills slot i with the last entry, which this loop has
        // already checked.
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].seen != generation_) drop(i);
    }
    if (ChangeStamp::last() != syncedAt_) {
        // Follows the stored pointers, so it must come after the entries of unlisted colliders are
        // dropped.
        for (Entry& e : entries_)
            if (e.collider->lastChange() > e.stamp) place(e);
        syncedAt_ = ChangeStamp::last();
    }
}

template <class Meets>
std::vector<Collider2D*> ColliderBroadPhase::collect(Meets&& meets) const {
    std::vector<Collider2D*> out;
    // The traversal stack belongs to the tree and is shared by its queries, so the visitor only
    // appends and must not start another query.
    tree_.query(meets, [&](void* data) { out.push_back(static_cast<Collider2D*>(data)); });
    if (unboxed_ > 0)
        for (const Entry& e : entries_)
            if (e.leaf == AabbTree::kNone) out.push_back(e.collider);
    // The tree yields leaves in an order that depends on its shape, and unboxed entries come last.
    std::sort(out.begin(), out.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->creationOrder() < b->creationOrder(); });
    return out;
}

// Tests the fat boxes, so a shape that misses the area can be returned: one ending at x = 1 gets a
// box up to 1.1 and is found by an area that starts at 1.05.
std::vector<Collider2D*> ColliderBroadPhase::overlapping(const Aabb& area) const {
    return collect([&](const Aabb& box) { return box.overlaps(area); });
}

std::vector<Collider2D*> ColliderBroadPhase::alongRay(Vec2 origin, Vec2 direction, float distance) const {
    return collect([&](const Aabb& box) { return rayMeets(box, origin, direction, distance); });
}

}  // namespace engine
