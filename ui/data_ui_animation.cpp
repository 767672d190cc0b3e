/*
 * Plays and clears a canvas skeleton's animation chain, doing nothing when no skeleton is set.
 */
#include "ui/data_ui_animation.h"

#include "ui/data_animation.h"

void DataUIAnimation::Play() const {
    if (engine::SkeletonGraphic* s = skeletonAnimation.get())
        playAnimationChain(*s, animation, loop);
}

void DataUIAnimation::Clear() const {
    if (engine::SkeletonGraphic* s = skeletonAnimation.get()) s->clearTracks();
}
