#pragma once
// The core shared by the skeleton components (SkeletonAnimation for scene
// objects, SkeletonGraphic for UI canvases): a posed skeleton, its animation
// state, a time scale, and the per-frame step that the engine's update pass
// drives. Each frame:
//   1. the animation state advances by the frame's delta × timeScale
//      (scaled game time, or real time with unscaledTime);
//   2. the current animations are written into the bones and slots;
//   3. bone transforms are composed; onPose handlers run and may read them
//      and move bones (a bone that follows the finger);
//   4. transforms are composed again, final for this frame;
//   5. animation events (start, complete, end) are raised.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/animation/skeleton_data.h"
#include "platform/engine/animation/skeleton_pose.h"
#include "platform/engine/animation/skeleton_state.h"

namespace engine {

class SkeletonComponent;

// A bone of a skeleton component, by name. It reads as invalid once the
// component is destroyed or given other skeleton data, and then reads zeros
// and ignores writes.
class SkeletonBoneRef {
public:
    SkeletonBoneRef() = default;

    bool valid() const { return get() != nullptr; }
    explicit operator bool() const { return valid(); }
    SkeletonBone* get() const;

    // Relative to the parent bone.
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 p) const;
    // In the skeleton's space (the component object's local space).
    Vec2 skeletonPosition() const;
    void setSkeletonPosition(Vec2 p) const;
    // In world space, through the component object's transform.
    Vec2 worldPosition() const;
    void setWorldPosition(Vec2 p) const;

private:
    friend class SkeletonComponent;
    SkeletonBoneRef(SkeletonComponent* owner, int index, std::uint64_t generation)
        : owner_(owner), index_(index), generation_(generation) {}
    Ref<SkeletonComponent> owner_;
    int index_ = -1;
    std::uint64_t generation_ = 0;
};

class SkeletonComponent : public Component {
public:
    // --- set-up, usually from the object's asset -----------------------------
    // Replaces the skeleton: a new pose in the set-up pose, no animations
    // (entries of the old state end). Null leaves the component empty.
    void setSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return data_; }
    bool hasSkeleton() const { return pose_ != nullptr; }
    // Played looping or not on track 0 when the component starts, if set.
    std::string startingAnimation;
    bool startingLoop = false;
    // Multiplies the skeleton's clock; 0 stops it.
    float timeScale = 1;
    // Run on real time, so that the skeleton plays on while the game is paused.
    bool unscaledTime = false;
    // Multiplies every slot's colour when drawn.
    Color color = Color::white();

    // --- playing --------------------------------------------------------------
    // Null (with a logged error) when there is no skeleton or no such animation.
    TrackEntryPtr setAnimation(int track, std::string_view name, bool loop);
    TrackEntryPtr addAnimation(int track, std::string_view name, bool loop, float delay = 0);
    void clearTracks();
    void clearTrack(int track);
    // Every bone and slot back to the set-up pose, transforms updated now.
    void setToSetupPose();
    // Invalid when there is no bone of that name.
    SkeletonBoneRef findBone(std::string_view name);
    // Null without a skeleton; replaced by setSkeletonData.
    SkeletonPose* skeleton() const { return pose_.get(); }
    SkeletonAnimationState* state() const { return state_.get(); }
    // Raised each frame once the animations are applied, before the bone
    // transforms are final (see the frame steps above).
    Event<SkeletonPose&> onPose;

    // Steps the skeleton by `seconds` of its own time (timeScale not applied);
    // update() calls it with the frame's delta.
    void advance(float seconds);

    // --- drawing ----------------------------------------------------------------
    // Skeleton space to world space.
    virtual Affine2 skeletonToWorld() const { return transform().localToWorld(); }
    // The slots with a sprite, back to front, with their world transforms and colours.
    std::vector<SlotDraw> drawList() const;

    // Engine use: changes on each setSkeletonData, so old bone refs go invalid.
    std::uint64_t generation() const { return generation_; }

protected:
    void start() override;
    void update() override;
    // Entries still held by callers read as ended; no events are raised.
    void onDestroy() override;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::shared_ptr<SkeletonPose> pose_;
    std::shared_ptr<SkeletonAnimationState> state_;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
