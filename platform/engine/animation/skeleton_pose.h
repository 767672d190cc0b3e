#pragma once
// One posed copy of a skeleton: the current local values of every bone and
// the colour of every slot, and the bones' transforms into skeleton space
// (the space of the object that shows the skeleton). Animations write the
// local values; updateTransforms() composes them down the parent chain.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/animation/skeleton_data.h"

namespace engine {

class SkeletonPose;

class SkeletonBone {
public:
    const BoneSetup& setup() const { return *setup_; }
    const std::string& name() const { return setup_->name; }
    int index() const { return index_; }
    SkeletonBone* parent() const { return parent_; }

    // Relative to the parent bone.
    Vec2 localPosition() const { return position_; }
    void setLocalPosition(Vec2 p) { position_ = p; }
    float localRotation() const { return rotation_; }
    void setLocalRotation(float degrees) { rotation_ = degrees; }
    Vec2 localScale() const { return scale_; }
    void setLocalScale(Vec2 s) { scale_ = s; }
    void setToSetupPose();

    // Bone space to skeleton space, as of the last transform update.
    const Affine2& skeletonTransform() const { return transform_; }
    Vec2 skeletonPosition() const { return {transform_.tx, transform_.ty}; }
    // Degrees, counter-clockwise, in skeleton space.
    float skeletonRotation() const;
    // Moves the bone so that its origin lies at `p` in skeleton space, through
    // the parent's current transform; this bone's transform follows at once,
    // its children's with the next transform update.
    void setSkeletonPosition(Vec2 p);
    // This bone's transform from its local values and its parent's transform.
    void updateTransform();

private:
    friend class SkeletonPose;
    const BoneSetup* setup_ = nullptr;
    int index_ = 0;
    SkeletonBone* parent_ = nullptr;
    Vec2 position_;
    float rotation_ = 0;
    Vec2 scale_{1, 1};
    Affine2 transform_;
};

class SkeletonSlot {
public:
    const SlotSetup& setup() const { return *setup_; }
    const std::string& name() const { return setup_->name; }
    int index() const { return index_; }
    SkeletonBone& bone() const { return *bone_; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    void setToSetupPose() { color_ = setup_->color; }
    // The sprite's own placement on its bone.
    Affine2 attachmentTransform() const;

private:
    friend class SkeletonPose;
    const SlotSetup* setup_ = nullptr;
    int index_ = 0;
    SkeletonBone* bone_ = nullptr;
    Color color_;
};

// What the renderer draws for one slot.
struct SlotDraw {
    const SkeletonSlot* slot = nullptr;
    // Made when the data was loaded with a sprite context; null otherwise
    // (the slot's description is in slot->setup().sprite).
    std::shared_ptr<Sprite> sprite;
    // Sprite space (pivot at the origin, world units) to world space.
    Affine2 transform;
    // Slot colour times the skeleton's tint.
    Color color;
};

class SkeletonPose {
public:
    // Starts in the set-up pose with its transforms up to date.
    explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);
    SkeletonPose(const SkeletonPose&) = delete;
    SkeletonPose& operator=(const SkeletonPose&) = delete;

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    // Parents come before their children.
    std::vector<SkeletonBone>& bones() { return bones_; }
    const std::vector<SkeletonBone>& bones() const { return bones_; }
    // In draw order, back to front.
    std::vector<SkeletonSlot>& slots() { return slots_; }
    const std::vector<SkeletonSlot>& slots() const { return slots_; }
    // Null when there is none of that name; valid as long as the pose.
    SkeletonBone* findBone(std::string_view name);
    SkeletonSlot* findSlot(std::string_view name);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Composes every bone's transform from its parent's, root first.
    void updateTransforms();

    // The slots that carry a sprite, back to front; `skeletonToWorld` places the
    // skeleton in the world and `tint` multiplies every slot's colour.
    void drawList(const Affine2& skeletonToWorld, Color tint, std::vector<SlotDraw>& out) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<SkeletonBone> bones_;
    std::vector<SkeletonSlot> slots_;
};

}  // namespace engine
