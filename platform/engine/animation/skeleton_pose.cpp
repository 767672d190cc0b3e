/*
 * Turns the shared set-up data into a posed copy whose local values can change, and composes those
 * into skeleton-space transforms. Writing a local value leaves the transform as it was, so
 * updateTransforms() has to run between posing and drawList(). Bones and slots hold raw pointers
 * into the data and into the pose's own vectors, so those vectors must keep their size.
 */
#include "platform/engine/animation/skeleton_pose.h"

#include <cassert>
#include <cmath>

namespace engine {

void SkeletonBone::setToSetupPose() {
    position_ = setup_->position;
    rotation_ = setup_->rotation;
    scale_ = setup_->scale;
}

float SkeletonBone::skeletonRotation() const { return std::atan2(transform_.b, transform_.a) * kRadToDeg; }

void SkeletonBone::setSkeletonPosition(Vec2 p) {
    position_ = parent_ ? parent_->transform_.inverse().apply(p) : p;
    updateTransform();
}

void SkeletonBone::updateTransform() {
    Affine2 local = Affine2::trs(position_, rotation_, scale_);
    transform_ = parent_ ? parent_->transform_ * local : local;
}

Affine2 SkeletonSlot::attachmentTransform() const {
    return Affine2::trs(setup_->offset, setup_->rotation, setup_->scale);
}

SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_);
    const auto& bones = data_->bones();
    // Sized once before a pointer is taken into it, since a later reallocation would leave parent_
    // and bone_ dangling.
    bones_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        SkeletonBone& b = bones_[i];
        b.setup_ = &bones[i];
        b.index_ = static_cast<int>(i);
        // The data guarantees parents come first.
        b.parent_ = bones[i].parent >= 0 ? &bones_[static_cast<std::size_t>(bones[i].parent)] : nullptr;
    }
    const auto& slots = data_->slots();
    slots_.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SkeletonSlot& s = slots_[i];
        s.setup_ = &slots[i];
        s.index_ = static_cast<int>(i);
        s.bone_ = &bones_[static_cast<std::size_t>(slots[i].bone)];
    }
    setToSetupPose();
    updateTransforms();
}

SkeletonBone* SkeletonPose::findBone(std::string_view name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

SkeletonSlot* SkeletonPose::findSlot(std::string_view name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

void SkeletonPose::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void SkeletonPose::setBonesToSetupPose() {
    for (auto& b : bones_) b.setToSetupPose();
}

void SkeletonPose::setSlotsToSetupPose() {
    for (auto& s : slots_) s.setToSetupPose();
}

void SkeletonPose::updateTransforms() {
    // Index order is enough: a parent's transform is already new when its child multiplies by it.
    for (auto& b : bones_) b.updateTransform();
}

void SkeletonPose::drawList(const Affine2& skeletonToWorld, Color tint, std::vector<SlotDraw>& out) const {
    for (const auto& s : slots_) {
        // Tests the description, not the image, so a slot loaded without a sprite context is still
        // listed, with a null sprite.
        if (!s.setup_->sprite) continue;
        Color c = s.color_;
        // Applied right to left: sprite to bone, bone to skeleton, skeleton to world. Entries are
        // added to `out`, which is not cleared.
        out.push_back({&s, s.setup_->image, skeletonToWorld * s.bone_->transform_ * s.attachmentTransform(),
                       {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}});
    }
}

}  // namespace engine
