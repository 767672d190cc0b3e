#include "ui/transition_popup.h"

#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"

UIPopup* TransitionPopup::Init(const std::vector<std::any>&) {
    return this;
}

void TransitionPopup::Show() {
    UIPopup::Show();
}

void TransitionPopup::Hide() {
    UIPopup::Hide();
}

TransitionPopup* TransitionPopup::SetDuration(float value) {
    duration = value;
    return this;
}

void TransitionPopup::fadeTo(float from, float to, std::function<void()> done) {
    engine::Image* cover = image.get();
    if (!cover) {
        // Nothing to fade: the steps still follow each other.
        if (done) done();
        return;
    }
    cover->setColor(cover->color().withAlpha(from));
    engine::Ref<engine::Image> held(cover);
    engine::Tweens::of(engine())
        .tweenFloat(
            *cover, [held] { return held ? held->color().a : 0.f; },
            [held](float a) {
                if (engine::Image* i = held.get()) i->setColor(i->color().withAlpha(a));
            },
            to, duration)
        .ease(engine::Ease::Linear)
        .unscaled()
        .onComplete([done = std::move(done)] {
            if (done) done();
        });
}

void TransitionPopup::Show(std::function<void()> onComplete) {
    // The covered screen takes no taps (a second Next, a second skip).
    if (engine::Image* cover = image.get()) cover->setRaycastTarget(true);
    // Active first, so that a fade with nothing to fade cannot leave it on after its hide.
    gameObject().setActive(true);
    fadeTo(0, 1, std::move(onComplete));
}

void TransitionPopup::Hide(std::function<void()> onComplete) {
    // As it clears, the level coming into view takes the taps.
    if (engine::Image* cover = image.get()) cover->setRaycastTarget(false);
    engine::Ref<TransitionPopup> self(this);
    fadeTo(1, 0, [self, onComplete = std::move(onComplete)] {
        if (TransitionPopup* t = self.get()) t->Hide();
        if (onComplete) onComplete();
    });
}

void TransitionPopup::StartTransition(float seconds, std::function<void()> onCenter,
                                      std::function<void()> onComplete) {
    duration = seconds;
    engine::Ref<TransitionPopup> self(this);
    Show([self, onCenter = std::move(onCenter), onComplete = std::move(onComplete)]() mutable {
        if (onCenter) onCenter();
        if (TransitionPopup* t = self.get()) t->Hide(std::move(onComplete));
    });
}
