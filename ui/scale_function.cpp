/*
 * Sets the object's local scale to one of two configured values, directly or through a delayed
 * tween, depending on isAnimation.
 */
#include "ui/scale_function.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/animation/tween.h"

void ScaleFunction::scaleTo(engine::Vec3 scale) {
    if (!isAnimation) {
        transform().setLocalScale(scale);
        return;
    }
    engine::Tweens::of(engine()).scale(gameObject(), scale, duration).delay(delay);
}

void ScaleFunction::Scale() {
    scaleTo(to);
}

void ScaleFunction::Rewind() {
    scaleTo(from);
}
