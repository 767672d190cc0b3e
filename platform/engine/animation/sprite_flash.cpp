/*
 * Drives one material flash through a tween, keeping the look to go back to in savedLook_ and
 * savedAmount_. Both the tween's end and Stop() lead to restore(), which flashing_ lets take
 * effect once per flash.
 */
#include "platform/engine/animation/sprite_flash.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/render/sprite_renderer.h"

namespace engine {

void SpriteFlash::Flash() {
    auto* sprite = getComponent<SpriteRenderer>();
    if (!sprite) return;
    Tweens& tweens = Tweens::of(engine());
    // A restart keeps the saved look; saving again would store the Flash look itself.
    if (flashing_) {
        tweens.kill(tween_);
    } else {
        savedLook_ = sprite->material().look;
        savedAmount_ = sprite->material().flashAmount;
        flashing_ = true;
    }
    sprite->material().look = MaterialLook::Flash;
    Ref<SpriteRenderer> held(sprite);
    // Two loops of half the duration each: 0.3 s gives 0.15 s up from 0 and 0.15 s back.
    tween_ = tweens
                 .tweenFloat(
                     *sprite, [held] { return held ? held->material().flashAmount : 0.f; },
                     [held](float v) {
                         if (held) held->material().flashAmount = v;
                     },
                     amount, duration * 0.5f)
                 .from(0.f)
                 .loops(2, LoopType::Yoyo)
                 .onComplete([this, held] {
                     if (held) restore();
                 })
                 .id();
}

bool SpriteFlash::isFlashing() const {
    return flashing_;
}

void SpriteFlash::restore() {
    if (!flashing_) return;
    flashing_ = false;
    if (auto* sprite = getComponent<SpriteRenderer>()) {
        sprite->material().look = savedLook_;
        sprite->material().flashAmount = savedAmount_;
    }
}

void SpriteFlash::Stop() {
    // The tween goes first, so that it writes no further flash amount over the restored one.
    if (tween_) Tweens::of(engine()).kill(tween_);
    tween_ = {};
    restore();
}

void SpriteFlash::onDestroy() {
    Stop();
}

}  // namespace engine
