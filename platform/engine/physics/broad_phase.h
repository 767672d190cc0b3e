#pragma once
// The broad phase of the 2D queries: every collider the engine lists (alive,
// on an active object) kept in an AabbTree by its world box, brought up to
// date before each query from what changed since the last one: colliders made
// or gone, and transforms or shapes changed (by their change stamps).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/physics/aabb_tree.h"
#include "platform/engine/physics/collider.h"

namespace engine {

class Engine;

class ColliderBroadPhase {
public:
    // How much larger than the shape a leaf's box is, world units.
    static constexpr float kMargin = 0.1f;

    // Brings the tree up to date with the engine's colliders.
    void sync(const Engine& engine);
    // The colliders whose box meets `area`, in creation order (as the engine lists them).
    std::vector<Collider2D*> overlapping(const Aabb& area) const;
    // The colliders whose box a ray from `origin` along unit `direction` meets
    // within `distance` (which may be infinite), in creation order.
    std::vector<Collider2D*> alongRay(Vec2 origin, Vec2 direction, float distance) const;

    int treeHeight() const { return tree_.height(); }

private:
    struct Entry {
        Collider2D* collider = nullptr;
        std::uint64_t creation = 0;  // tells a collider from a later one at the same address
        std::uint64_t stamp = 0;     // the change stamp its box was taken at
        int leaf = AabbTree::kNone;  // none while its box is not finite
        std::uint64_t seen = 0;
    };
    void place(Entry& e);
    void drop(std::size_t index);
    template <class Meets>
    std::vector<Collider2D*> collect(Meets&& meets) const;

    AabbTree tree_;
    std::vector<Entry> entries_;
    std::unordered_map<const Collider2D*, std::size_t> index_;
    std::uint64_t listVersion_ = ~std::uint64_t{0};
    std::uint64_t syncedAt_ = ~std::uint64_t{0};
    std::uint64_t generation_ = 0;
    int unboxed_ = 0;  // entries with no leaf, checked by every query
};

}  // namespace engine
