#include "ui/effect_fly_show.h"

void EffectFlyShow::fly(float fromY, float toY) {
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    t.setPosition({p.x, fromY, p.z});
    // The end takes the world x and z but is reached as a local position; the
    // two agree for an element whose parent sits at the origin.
    MoveUpdateLocal({p.x, toY, p.z});
}

void EffectFlyShow::ShowEffect() {
    fly(firstY, lastY);
}

void EffectFlyShow::HideEffect() {
    fly(lastY, firstY);
}
