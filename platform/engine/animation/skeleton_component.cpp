/*
 * Ties shared skeleton data, a pose and an animation state to one scene object, and hands out bone
 * references that go invalid rather than dangle. Setting data builds pose and state together, so
 * both exist or neither does, and methods test whichever they use. Playing calls go to the state;
 * the frame update then advances it, writes the result into the pose and raises events. Bone
 * references look their bone up again on each use.
 */
#include "platform/engine/animation/skeleton_component.h"

#include "platform/engine/core/log.h"

namespace engine {

// ---------------------------------------------------------------- SkeletonBoneRef

SkeletonBone* SkeletonBoneRef::get() const {
    // The index only has meaning for the data it was found in, so the generation is compared
    // before it is used. A default reference has no owner and ends here too.
    SkeletonComponent* owner = owner_.get();
    if (!owner || owner->generation() != generation_ || !owner->skeleton()) return nullptr;
    return &owner->skeleton()->bones()[static_cast<std::size_t>(index_)];
}

Vec2 SkeletonBoneRef::localPosition() const {
    SkeletonBone* b = get();
    return b ? b->localPosition() : Vec2{};
}

void SkeletonBoneRef::setLocalPosition(Vec2 p) const {
    if (SkeletonBone* b = get()) {
        b->setLocalPosition(p);
        b->updateTransform();
    }
}

Vec2 SkeletonBoneRef::skeletonPosition() const {
    SkeletonBone* b = get();
    return b ? b->skeletonPosition() : Vec2{};
}

void SkeletonBoneRef::setSkeletonPosition(Vec2 p) const {
    if (SkeletonBone* b = get()) b->setSkeletonPosition(p);
}

Vec2 SkeletonBoneRef::worldPosition() const {
    SkeletonBone* b = get();
    return b ? owner_->skeletonToWorld().apply(b->skeletonPosition()) : Vec2{};
}

void SkeletonBoneRef::setWorldPosition(Vec2 p) const {
    // The inverse of the mapping in worldPosition, so writing a position and reading it back
    // agree.
    if (SkeletonBone* b = get()) b->setSkeletonPosition(owner_->skeletonToWorld().inverse().apply(p));
}

// ---------------------------------------------------------------- SkeletonComponent

void SkeletonComponent::setSkeletonData(std::shared_ptr<const SkeletonData> data) {
    // Old entries end and their events go out before anything is swapped, so handlers still find
    // the old skeleton in place.
    if (state_) {
        state_->clearTracks();
        state_->dispatchEvents();
    }
    // Counts up even for null or for the same data again, so every earlier bone reference goes
    // invalid.
    ++generation_;
    data_ = std::move(data);
    pose_ = data_ ? std::make_shared<SkeletonPose>(data_) : nullptr;
    state_ = data_ ? std::make_shared<SkeletonAnimationState>(data_) : nullptr;
}

TrackEntryPtr SkeletonComponent::setAnimation(int track, std::string_view name, bool loop) {
    if (!state_) {
        logError(gameObject().name() + ": setAnimation(\"" + std::string(name) + "\") without a skeleton");
        return nullptr;
    }
    return state_->setAnimation(track, name, loop);
}

TrackEntryPtr SkeletonComponent::addAnimation(int track, std::string_view name, bool loop, float delay) {
    if (!state_) {
        logError(gameObject().name() + ": addAnimation(\"" + std::string(name) + "\") without a skeleton");
        return nullptr;
    }
    return state_->addAnimation(track, name, loop, delay);
}

void SkeletonComponent::clearTracks() {
    if (state_) state_->clearTracks();
}

void SkeletonComponent::clearTrack(int track) {
    if (state_) state_->clearTrack(track);
}

// The tracks are left alone: an animation still playing writes over this pose at the next advance.
void SkeletonComponent::setToSetupPose() {
    if (!pose_) return;
    pose_->setToSetupPose();
    pose_->updateTransforms();
}

SkeletonBoneRef SkeletonComponent::findBone(std::string_view name) {
    int index = data_ ? data_->findBone(name) : -1;
    if (index < 0) return {};
    return SkeletonBoneRef(this, index, generation_);
}

void SkeletonComponent::advance(float seconds) {
    if (!pose_) return;
    // Held here so that a handler replacing the skeleton cannot free them mid-step.
    auto pose = pose_;
    auto state = state_;
    state->update(seconds);
    state->apply(*pose);
    pose->updateTransforms();
    // Without handlers nothing has moved since the transforms were composed, so the second pass is
    // skipped.
    if (onPose.size() > 0) {
        onPose.invoke(*pose);
        pose->updateTransforms();
    }
    // Last, so that handlers see this frame's final pose.
    state->dispatchEvents();
}

std::vector<SlotDraw> SkeletonComponent::drawList() const {
    std::vector<SlotDraw> out;
    if (pose_) pose_->drawList(skeletonToWorld(), color, out);
    return out;
}

void SkeletonComponent::start() {
    // An animation already put on track 0 before the start wins over the configured one.
    if (!startingAnimation.empty() && state_ && !state_->current(0)) setAnimation(0, startingAnimation, startingLoop);
}

void SkeletonComponent::onDestroy() {
    if (state_) state_->clearTracks();
}

void SkeletonComponent::update() {
    const Time& t = engine().time();
    float delta = unscaledTime ? t.unscaledDeltaTime() : t.deltaTime();
    advance(delta * timeScale);
}

}  // namespace engine

