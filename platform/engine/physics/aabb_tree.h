#pragma once
// A dynamic tree of axis-aligned boxes for the broad phase of the 2D queries.
//
// Each leaf holds a box a little larger than what it stands for (a "fat"
// box), so that a thing that moves a little stays in its leaf; a move out of
// it takes the leaf out and puts it back in. Inner nodes hold the union of
// their children and are kept balanced by rotations, so a query that meets
// few leaves visits few nodes.

#include <cstdint>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

struct Aabb {
    Vec2 min{};
    Vec2 max{};

    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && o.max.x <= max.x && o.max.y <= max.y;
    }
    Aabb grown(float by) const { return {{min.x - by, min.y - by}, {max.x + by, max.y + by}}; }
    float perimeter() const { return 2 * ((max.x - min.x) + (max.y - min.y)); }
    static Aabb merged(const Aabb& a, const Aabb& b) {
        return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
                {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
    }
};

class AabbTree {
public:
    static constexpr int kNone = -1;

    // A new leaf for `box` (used as given: fatten it first); returns its id.
    int insert(const Aabb& box, void* data);
    void remove(int leaf);
    // Keeps the leaf while `tight` still fits its box; otherwise gives it
    // `tight` grown by `margin`. True when the leaf was moved.
    bool move(int leaf, const Aabb& tight, float margin);

    const Aabb& box(int leaf) const { return nodes_[static_cast<std::size_t>(leaf)].box; }
    void* data(int leaf) const { return nodes_[static_cast<std::size_t>(leaf)].data; }
    int leafCount() const { return leaves_; }
    // Levels below the root (0 for an empty tree or a single leaf).
    int height() const { return root_ == kNone ? 0 : nodes_[static_cast<std::size_t>(root_)].height; }

    // Calls `visit(data)` for every leaf whose box `meets(box)` accepts; an
    // inner node it refuses is skipped with all it holds.
    template <class Meets, class Visit>
    void query(Meets&& meets, Visit&& visit) const {
        if (root_ == kNone) return;
        stack_.clear();
        stack_.push_back(root_);
        while (!stack_.empty()) {
            const Node& n = nodes_[static_cast<std::size_t>(stack_.back())];
            stack_.pop_back();
            if (!meets(n.box)) continue;
            if (n.isLeaf()) {
                visit(n.data);
            } else {
                stack_.push_back(n.left);
                stack_.push_back(n.right);
            }
        }
    }

private:
    struct Node {
        Aabb box;
        void* data = nullptr;
        int parent = kNone;  // the next free node while on the free list
        int left = kNone;
        int right = kNone;
        int height = 0;  // 0 for a leaf; -1 while free
        bool isLeaf() const { return left == kNone; }
    };
    int allocate();
    void release(int id);
    void insertLeaf(int leaf);
    void removeLeaf(int leaf);
    // Rotates the subtree at `a` when one side is two or more levels deeper; returns its new root.
    int balance(int a);
    // Fixes boxes and heights from `id` up to the root, balancing on the way.
    void refitUp(int id);
    Node& at(int id) { return nodes_[static_cast<std::size_t>(id)]; }

    std::vector<Node> nodes_;
    int root_ = kNone;
    int free_ = kNone;
    int leaves_ = 0;
    mutable std::vector<int> stack_;
};

}  // namespace engine
