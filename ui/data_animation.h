#pragma once
// A chain of skeletal animations played on one scene object's skeleton: the
// first name replaces whatever track 0 plays, the others are queued after it.
// Levels keep these as plain records in their fields and play them on win or
// on a correct move.

#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/animation/skeleton_animation.h"

struct DataAnimation {
    // Played one after the other on track 0.
    std::vector<std::string> animation;
    // The last name of the chain loops.
    bool loop = false;
    // Without one the record does nothing.
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;

    void Play() const;
    // Back to the set-up pose, every track cleared.
    void Clear() const;
};

namespace DataAnimationEx {
// Play() on every entry, in order.
void Play(std::span<const DataAnimation> data);
}  // namespace DataAnimationEx

// Sets names[0] on track 0 and queues the rest without delay; only the last
// name loops, and only when `loop` is set. Nothing happens for an empty list.
void playAnimationChain(engine::SkeletonComponent& skeleton, const std::vector<std::string>& names,
                        bool loop);
