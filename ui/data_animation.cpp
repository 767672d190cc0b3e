/*
 * Plays lists of animation names as chains; the records only look up their skeleton, and
 * playAnimationChain does the work on whichever skeleton component it is given.
 */
#include "ui/data_animation.h"

void playAnimationChain(engine::SkeletonComponent& skeleton, const std::vector<std::string>& names,
                        bool loop) {
    if (names.empty()) return;
    const std::size_t last = names.size() - 1;
    // With three names and loop set, indexes 0 and 1 play once and 2 loops; a single name loops
    // here.
    skeleton.setAnimation(0, names[0], loop && last == 0);
    for (std::size_t i = 1; i < names.size(); ++i)
        skeleton.addAnimation(0, names[i], loop && i == last, 0);
}

void DataAnimation::Play() const {
    if (engine::SkeletonAnimation* s = skeletonAnimation.get())
        playAnimationChain(*s, animation, loop);
}

void DataAnimation::Clear() const {
    engine::SkeletonAnimation* s = skeletonAnimation.get();
    if (!s) return;
    s->setToSetupPose();
    s->clearTracks();
}

namespace DataAnimationEx {
void Play(std::span<const DataAnimation> data) {
    for (const DataAnimation& d : data) d.Play();
}
}  // namespace DataAnimationEx
