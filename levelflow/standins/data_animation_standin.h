#pragma once
// Stand-in for DataAnimation (ui/data_animation.h) until it lands: the same
// fields; Play() only counts. Swap standin::DataAnimation for DataAnimation.

#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/skeleton_animation.h"

namespace standin {

struct DataAnimation {
    std::vector<std::string> animation;
    bool loop = false;
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;

    void Play() const { ++plays(); }
    // Plays of every stand-in record so far.
    static int& plays() {
        static int count = 0;
        return count;
    }
};

}  // namespace standin
