/*
 * Stores a binary tree of boxes in one array, with nodes linked by index and freed slots chained
 * for reuse. A new leaf goes beside the sibling found by a cost walk, under a new inner node;
 * taking a leaf out drops its parent and lifts the sibling. The climb to the root that follows
 * rotates and refits the ancestors. Moving a leaf does both under the same id, so an id stays
 * valid until removal.
 */
#include "platform/engine/physics/aabb_tree.h"

#include <algorithm>
#include <cassert>

namespace engine {

int AabbTree::allocate() {
    if (free_ == kNone) {
        nodes_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    int id = free_;
    // While a slot is free its parent field links to the next free one, so it must be read before
    // the reset wipes it.
    free_ = at(id).parent;
    at(id) = Node{};
    return id;
}

void AabbTree::release(int id) {
    Node& n = at(id);
    n = Node{};
    n.height = -1;
    n.parent = free_;
    free_ = id;
}

int AabbTree::insert(const Aabb& box, void* data) {
    int leaf = allocate();
    at(leaf).box = box;
    at(leaf).data = data;
    insertLeaf(leaf);
    ++leaves_;
    return leaf;
}

void AabbTree::remove(int leaf) {
    assert(leaf >= 0 && static_cast<std::size_t>(leaf) < nodes_.size() && at(leaf).isLeaf());
    removeLeaf(leaf);
    release(leaf);
    --leaves_;
}

bool AabbTree::move(int leaf, const Aabb& tight, float margin) {
    if (at(leaf).box.contains(tight)) return false;
    removeLeaf(leaf);
    at(leaf).box = tight.grown(margin);
    insertLeaf(leaf);
    return true;
}

void AabbTree::insertLeaf(int leaf) {
    if (root_ == kNone) {
        root_ = leaf;
        at(leaf).parent = kNone;
        return;
    }
    // Walk down to the sibling that makes the tree grow least: at each node,
    // stop here or go to the child whose box grows the least with the leaf.
    const Aabb box = at(leaf).box;
    int index = root_;
    while (!at(index).isLeaf()) {
        const Node& n = nodes_[static_cast<std::size_t>(index)];
        const float area = n.box.perimeter();
        const float combined = Aabb::merged(n.box, box).perimeter();
        // Making a new parent here costs its box; the leaf going further down
        // makes every box on the way grow.
        const float here = 2 * combined;
        const float inherited = 2 * (combined - area);
        auto descend = [&](int child) {
            const Aabb& c = nodes_[static_cast<std::size_t>(child)].box;
            const float grown = Aabb::merged(c, box).perimeter();
            return nodes_[static_cast<std::size_t>(child)].isLeaf() ? grown + inherited
                                                                    : grown - c.perimeter() + inherited;
        };
        // With a node perimeter of 8 that grows to 10, here is 20 and inherited is 4. A child of
        // perimeter 4 that grows to 6 costs 6 + 4 = 10 as a leaf, since a new parent would be made
        // there, but 6 - 4 + 4 = 6 as an inner node.
        const float left = descend(n.left);
        const float right = descend(n.right);
        if (here < left && here < right) break;
        index = left < right ? n.left : n.right;
    }
    const int sibling = index;
    const int oldParent = at(sibling).parent;
    // May reallocate nodes_, so references are taken only after it, and the leaf's box was copied
    // above.
    const int parent = allocate();
    Node& p = at(parent);
    p.parent = oldParent;
    p.box = Aabb::merged(box, at(sibling).box);
    // refitUp balances a node before recomputing its height, so this must be set already: beside a
    // sibling of height 2 it is 3, and the new parent itself gets rotated.
    p.height = at(sibling).height + 1;
    p.left = sibling;
    p.right = leaf;
    at(sibling).parent = parent;
    at(leaf).parent = parent;
    if (oldParent == kNone) {
        root_ = parent;
    } else if (at(oldParent).left == sibling) {
        at(oldParent).left = parent;
    } else {
        at(oldParent).right = parent;
    }
    refitUp(at(leaf).parent);
}

void AabbTree::removeLeaf(int leaf) {
    if (leaf == root_) {
        root_ = kNone;
        return;
    }
    const int parent = at(leaf).parent;
    const int grand = at(parent).parent;
    const int sibling = at(parent).left == leaf ? at(parent).right : at(parent).left;
    if (grand == kNone) {
        root_ = sibling;
        at(sibling).parent = kNone;
        release(parent);
        return;
    }
    if (at(grand).left == parent) at(grand).left = sibling;
    else at(grand).right = sibling;
    at(sibling).parent = grand;
    release(parent);
    refitUp(grand);
}

// Expects an inner node or kNone, as it reads both children. balance may put another node in this
// place, so the climb goes on from the parent of the one it returns.
void AabbTree::refitUp(int id) {
    while (id != kNone) {
        id = balance(id);
        Node& n = at(id);
        n.height = 1 + std::max(at(n.left).height, at(n.right).height);
        n.box = Aabb::merged(at(n.left).box, at(n.right).box);
        id = n.parent;
    }
}

int AabbTree::balance(int a) {
    Node& A = at(a);
    if (A.isLeaf() || A.height < 2) return a;
    const int b = A.left;
    const int c = A.right;
    const int skew = at(c).height - at(b).height;
    if (skew > 1 || skew < -1) {
        // Lift the deeper child `up` into a's place; a keeps the other child
        // and the shallower of up's two children, up keeps the deeper one.
        const int up = skew > 1 ? c : b;
        const int stay = skew > 1 ? b : c;
        Node& U = at(up);
        const int f = U.left;
        const int g = U.right;
        U.left = a;
        U.parent = A.parent;
        A.parent = up;
        if (U.parent == kNone) root_ = up;
        else if (at(U.parent).left == a) at(U.parent).left = up;
        else at(U.parent).right = up;
        // With b at height 0, c at 2 and c's children at 0 and 1, a takes the 0 and ends at height
        // 1; c takes a and the 1 and ends at height 2, where a stood at 3.
        const bool fDeeper = at(f).height > at(g).height;
        const int keep = fDeeper ? f : g;
        const int give = fDeeper ? g : f;
        U.right = keep;
        if (skew > 1) A.right = give;
        else A.left = give;
        at(give).parent = a;
        A.box = Aabb::merged(at(stay).box, at(give).box);
        A.height = 1 + std::max(at(stay).height, at(give).height);
        U.box = Aabb::merged(A.box, at(keep).box);
        U.height = 1 + std::max(A.height, at(keep).height);
        return up;
    }
    return a;
}

}  // namespace engine
