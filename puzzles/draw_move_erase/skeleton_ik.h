#pragma once
// Makes one bone of the skeleton on the same object follow the pointer: each
// time the skeleton is posed, the bone is put under the pointer's world
// position (through the main camera).

#include <string>

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/animation/skeleton_component.h"

class SkeletonIk : public engine::Component {
public:
    std::string boneName;
    // Found by boneName when the object is created (and again if the skeleton
    // is replaced); invalid when the skeleton has no such bone.
    engine::SkeletonBoneRef bone;

    std::string typeName() const override { return "SkeletonIk"; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    void onPose();

    engine::Ref<engine::SkeletonComponent> skeleton_;
    engine::SubscriptionId subscription_ = 0;
};
