/*
 * Plays a popup's show and hide effects on unscaled time and reports their end through a callback.
 * With a key set, an authored TweenAnimation plays and a delayed call of the configured duration
 * stands for its end; otherwise the panel's scale is tweened, with a backdrop fade when isChild is
 * set. Show() and Hide() share running_, which each clears before starting its own tweens.
 */
#include "ui/ui_animation.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/animation/tween_animation.h"
#include "platform/engine/ui/ui_image.h"

using engine::Tween;
using engine::TweenAnimation;
using engine::Vec3;

engine::Tweens& UIAnimation::tweens() const {
    return engine::Tweens::of(engine());
}

// Wraps a callback so that it is skipped when this component no longer exists or the callback is
// empty.
std::function<void()> UIAnimation::guarded(std::function<void()> callback) const {
    return [self = engine::Ref<const UIAnimation>(this), callback = std::move(callback)] {
        if (self && callback) callback();
    };
}

// With isChild the first child is scaled and the object itself stays as the backdrop; the result
// can then be null.
engine::GameObject* UIAnimation::animated() const {
    if (!isChild) return &gameObject();
    return gameObject().child(0);
}

void UIAnimation::stopRunning() {
    // Stops the opposite effect, so that a Hide() during a Show() does not leave two tweens
    // driving one scale. Ids of finished tweens also stay in the list until this runs.
    for (engine::TweenId id : running_) tweens().kill(id);
    running_.clear();
}

void UIAnimation::fadeBackdrop(float alpha, float duration) {
    engine::Image* image = getComponent<engine::Image>();
    // A popup without an Image on its own object has no backdrop to fade.
    if (!image) return;
    engine::Ref<engine::Image> target(image);
    Tween t = tweens()
                  .tweenFloat(
                      *image, [target] { return target ? target->color().a : 0.0f; },
                      [target](float a) {
                          if (target) target->setColor(target->color().withAlpha(a));
                      },
                      alpha, duration)
                  .unscaled();
    running_.push_back(t.id());
}

void UIAnimation::Show(std::function<void()> callback) {
    stopRunning();
    if (!showKey.empty()) {
        TweenAnimation::playById(gameObject(), showKey);
        // The callback is timed by durationShow, not by the animation itself, so the two lengths
        // have to match.
        running_.push_back(
            tweens()
                .delayedCall(gameObject(), durationShow, guarded(std::move(callback)))
                .unscaled()
                .id());
        return;
    }
    engine::GameObject* target = animated();
    if (!target) {
        // A popup without its panel still reports that it is shown.
        if (callback) callback();
        return;
    }
    // Starts from zero even when an earlier effect was cut short halfway.
    target->transform().setLocalScale({0, 0, 0});
    running_.push_back(tweens()
                           .scale(*target, Vec3::one(), durationShow)
                           .ease(engine::Ease::OutBack)
                           .unscaled()
                           .onComplete(guarded(std::move(callback)))
                           .id());
    if (isChild) fadeBackdrop(0.5f, durationShow);
}

void UIAnimation::Hide(std::function<void()> callback) {
    stopRunning();
    if (!hideKey.empty()) {
        TweenAnimation::playById(gameObject(), hideKey);
        // The callback comes first and the rewinds after it, so the popup's pose is reset only
        // once the callback has dealt with the hidden popup. Capturing `this` relies on guarded()
        // checking the component before the call.
        auto finish = [this, callback = std::move(callback)] {
            if (callback) callback();
            TweenAnimation::rewindById(gameObject(), hideKey);
            if (!showKey.empty()) TweenAnimation::rewindById(gameObject(), showKey);
        };
        running_.push_back(tweens()
                               .delayedCall(gameObject(), durationHide, guarded(std::move(finish)))
                               .unscaled()
                               .id());
        return;
    }
    // Resets what the keyed show animation changed before the plain scale tween takes over.
    if (!showKey.empty()) TweenAnimation::rewindById(gameObject(), showKey);
    engine::GameObject* target = animated();
    if (!target) {
        if (callback) callback();
        return;
    }
    target->transform().setLocalScale(Vec3::one());
    running_.push_back(tweens()
                           .scale(*target, Vec3{0, 0, 0}, durationHide)
                           .ease(engine::Ease::Linear)
                           .unscaled()
                           .onComplete(guarded(std::move(callback)))
                           .id());
    // The backdrop fades over the show's duration, as the popups were tuned.
    if (isChild) fadeBackdrop(0, durationShow);
}
