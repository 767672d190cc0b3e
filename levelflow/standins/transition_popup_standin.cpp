/*
 * Fades the cover with unscaled linear tweens chained by their completion callbacks:
 * StartTransition runs Show, whose end calls onCenter and starts Hide, whose end deactivates the
 * popup and calls onComplete. The tween callbacks hold a Ref and test it before touching the
 * popup.
 */
#include "levelflow/standins/transition_popup_standin.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/animation/tween.h"

TransitionPopup* TransitionPopup::SetDuration(float value) {
    duration = value;
    return this;
}

void TransitionPopup::Show(std::function<void()> onComplete) {
    alpha = 0;
    engine::Ref<TransitionPopup> self(this);
    engine::Tweens::of(engine())
        .tweenFloat(
            *this, [self] { return self ? self->alpha : 0.f; },
            [self](float a) {
                if (self) self->alpha = a;
            },
            1, duration)
        .ease(engine::Ease::Linear)
        .unscaled()
        .onComplete([onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
        });
    // Alpha was set to 0 above, so the cover appears fully clear.
    gameObject().setActive(true);
}

void TransitionPopup::Hide(std::function<void()> onComplete) {
    alpha = 1;
    engine::Ref<TransitionPopup> self(this);
    engine::Tweens::of(engine())
        .tweenFloat(
            *this, [self] { return self ? self->alpha : 0.f; },
            [self](float a) {
                if (self) self->alpha = a;
            },
            0, duration)
        .ease(engine::Ease::Linear)
        .unscaled()
        .onComplete([self, onComplete = std::move(onComplete)] {
            // The base Hide deactivates the object, so it has to wait until the fade has ended.
            if (self) self->UIPopup::Hide();
            if (onComplete) onComplete();
        });
}

void TransitionPopup::StartTransition(float seconds, std::function<void()> onCenter,
                                      std::function<void()> onComplete) {
    // Both fades use this value: 0.25 seconds makes a transition of about half a second.
    duration = seconds;
    engine::Ref<TransitionPopup> self(this);
    // Mutable, because onComplete is moved out of the lambda into Hide.
    Show([self, onCenter = std::move(onCenter), onComplete = std::move(onComplete)]() mutable {
        if (onCenter) onCenter();
        if (self) self->Hide(std::move(onComplete));
    });
}
