#pragma once
// The UI counterpart of DataAnimation: the same chain played on a skeleton
// drawn on a canvas (the win popup's celebration).

#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/animation/skeleton_graphic.h"

struct DataUIAnimation {
    std::vector<std::string> animation;
    bool loop = false;
    engine::Ref<engine::SkeletonGraphic> skeletonAnimation;

    void Play() const;
    // Clears every track; the pose stays where it is.
    void Clear() const;
};
