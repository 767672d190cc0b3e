/*
 * Runs a loop made of tween callbacks: awake records the start and calls slide, the end of the
 * slide calls fadeOut, and the end of the fade puts the hand back and calls slide again. The steps
 * look up the hand or its renderer first, so the loop stops once one of them is gone. Hiding on a
 * press runs beside this loop and neither pauses nor restarts it.
 */
#include "puzzles/draw_move_erase/hand_swipe.h"

#include "platform/engine/animation/ease.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "puzzles/draw_move_erase/hand_fade.h"

void HandSwipe::awake() {
    engine::SpriteRenderer* renderer = graphic.get();
    if (!renderer) {
        engine::logError("HandSwipe on " + gameObject().name() + ": no graphic to show");
        return;
    }
    hand_.reset(&renderer->gameObject());
    const engine::Vec3 at = renderer->transform().position();
    originPos = {at.x, at.y};
    slide();
}

void HandSwipe::slide() {
    engine::GameObject* hand = hand_.get();
    if (!hand) return;
    auto& tweens = engine::Tweens::of(engine());
    engine::Tween move;
    // The target's position is read once per slide, so a target that moves is followed from the
    // next slide on.
    if (engine::GameObject* to = customPos.get()) {
        move = tweens.move(*hand, to->transform().position(), duration);
    } else {
        const engine::Vec2 offset = SwipeEx::Direction(_swipeDirection) * range;
        // The offset is added to where the hand stands: a direction of (1, 0) with range 2 moves
        // it 2 units right.
        move = tweens.move(*hand, engine::Vec3(offset.x, offset.y, 0), duration).relative();
    }
    move.ease(engine::Ease::InOutQuad).onComplete([this] { fadeOut(); });
}

void HandSwipe::fadeOut() {
    engine::SpriteRenderer* renderer = graphic.get();
    if (!renderer) return;
    fadeSpriteAlpha(*renderer, 0, kFadeDuration).onComplete([this] {
        engine::SpriteRenderer* r = graphic.get();
        engine::GameObject* hand = hand_.get();
        if (!r || !hand) return;
        // originPos keeps no z, so the hand returns at z = 0. The jump waits for the fade-out to
        // end, so it is not seen.
        hand->transform().setPosition({originPos.x, originPos.y, 0});
        // The fade-in and the next slide start together: with a duration of 1 s, the hand is still
        // fading in during the first quarter of its slide.
        fadeSpriteAlpha(*r, 1, kFadeDuration);
        slide();
    });
}

void HandSwipe::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input || !hand_) return;
    if (input->pointerWentDown()) setHidden(true);
    if (input->pointerWentUp()) setHidden(false);
}

void HandSwipe::setHidden(bool hidden) {
    engine::GameObject* hand = hand_.get();
    engine::SpriteRenderer* renderer = graphic.get();
    if (!hand || !renderer) return;
    // Switching off our own object, or one above it, would stop these
    // updates for good, and the hand would never come back.
    for (engine::GameObject* o = &gameObject(); o; o = o->parent()) {
        if (o == hand) {
            renderer->setEnabled(!hidden);
            return;
        }
    }
    hand->setActive(!hidden);
}

void HandSwipe::onDestroy() {
    if (engine::GameObject* hand = hand_.get()) engine::Tweens::of(engine()).killTweensOf(*hand);
}
