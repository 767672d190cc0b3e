/*
 * Moves an element to moveTo, gradually or at once.
 */
#include "ui/effect_slide.h"

void EffectSlide::awake() {
    originPos = {transform().position().x, 0, 0};
}

void EffectSlide::ShowEffect() {
    gameObject().setActive(true);
    MoveUpdate(moveTo, [this] {
        // Taken out and cleared before the call, so the callback may register a new one without it
        // being wiped.
        auto action = std::move(_ShowEndEvent);
        _ShowEndEvent = nullptr;
        if (action) action();
    });
}

void EffectSlide::HideEffect() {
    gameObject().setActive(false);
    MoveUpdate(moveTo);
}

void EffectSlide::ImHide() {
    transform().setPosition(moveTo);
}
