/*
 * Writes the pointer's position into a bone from the skeleton's pose event, so the override is
 * applied again on each pose; awake() subscribes and onDestroy() unsubscribes.
 */
#include "puzzles/draw_move_erase/skeleton_ik.h"

#include "platform/engine/render/camera.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/log.h"

void SkeletonIk::awake() {
    engine::SkeletonComponent* skeleton = getComponent<engine::SkeletonComponent>();
    if (!skeleton) {
        engine::logWarning("SkeletonIk: no skeleton on " + gameObject().name());
        return;
    }
    skeleton_ = skeleton;
    bone = skeleton->findBone(boneName);
    // A missing bone only warns: the subscription is still made, because onPose() repeats the
    // search by name while the reference is invalid.
    if (!bone)
        engine::logWarning("SkeletonIk: no bone \"" + boneName + "\" on " + gameObject().name());
    // Removed again in onDestroy, so the handler never outlives this component.
    subscription_ = skeleton->onPose.subscribe([this](engine::SkeletonPose&) { onPose(); });
}

void SkeletonIk::onDestroy() {
    if (engine::SkeletonComponent* skeleton = skeleton_.get())
        skeleton->onPose.unsubscribe(subscription_);
    subscription_ = 0;
}

void SkeletonIk::onPose() {
    // The subscription stays in place while the component is disabled, so this check is what
    // leaves the bone alone then.
    if (!isActiveAndEnabled()) return;
    if (!bone) {
        // New skeleton data made the old bone reference stale.
        if (engine::SkeletonComponent* skeleton = skeleton_.get())
            bone = skeleton->findBone(boneName);
        if (!bone) return;
    }
    const engine::Input* input = engine().service<engine::Input>();
    const engine::Camera* camera = engine::Camera::main(engine());
    if (!input || !camera) return;
    engine::Vec3 world = camera->screenToWorld(engine::Vec3(input->pointerPosition()));
    bone.setWorldPosition(world.xy());
}
