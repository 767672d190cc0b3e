/*
 * Fades a sprite by tweening its alpha alone, keeping whatever colour it has at each step.
 */
#include "ui/fade_function.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/animation/tween.h"

void FadeFunction::Fade(float alpha) {
    engine::SpriteRenderer* sprite = getComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    // The tween may outlast the sprite, so both callbacks hold a handle: once it is empty, reads
    // give 0 and writes are skipped.
    engine::Ref<engine::SpriteRenderer> target(sprite);
    engine::Tweens::of(engine()).tweenFloat(
        *sprite, [target] { return target ? target->color().a : 0.0f; },
        [target](float a) {
            if (target) target->setColor(target->color().withAlpha(a));
        },
        alpha, duration);
}
