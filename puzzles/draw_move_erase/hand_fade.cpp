/*
 * Both fades share one template that needs only color() and setColor() of its target, and they
 * return the tween so callers can chain a delay or a completion.
 */
#include "puzzles/draw_move_erase/hand_fade.h"

#include "platform/engine/core/engine.h"

namespace {

template <class T>
engine::Tween fadeAlpha(T& target, float alpha, float duration) {
    // The getter and setter go through this Ref, so a step that finds the picture gone reads 0 and
    // writes nothing.
    engine::Ref<T> ref(&target);
    return engine::Tweens::of(target.engine())
        .tweenFloat(
            target, [ref] { return ref ? ref->color().a : 0.0f; },
            [ref](float a) {
                if (T* t = ref.get()) t->setColor(t->color().withAlpha(a));
            },
            alpha, duration);
}

}  // namespace

engine::Tween fadeSpriteAlpha(engine::SpriteRenderer& sprite, float alpha, float duration) {
    return fadeAlpha(sprite, alpha, duration);
}

engine::Tween fadeGraphicAlpha(engine::Graphic& graphic, float alpha, float duration) {
    return fadeAlpha(graphic, alpha, duration);
}
