/*
 * Builds tweens on the component's own object or values and returns their handles for further
 * settings. Most go through performing(), which adds the ease and a guarded callback; the update
 * operations then pass the result to takeUpdateSlot(), which keeps them to one at a time through
 * the shared id.
 */
#include "ui/behaviour_controller.h"

using engine::Tween;
using engine::Vec2;
using engine::Vec3;

engine::Tweens& BehaviourController::tweens() const {
    return engine::Tweens::of(engine());
}

Tween BehaviourController::takeUpdateSlot(Tween tween) {
    // The new tween already exists, but id still names the old one. Storing the new id first would
    // kill the tween just made.
    tweens().kill(id);
    id = tween.id();
    return tween;
}

BehaviourController::Action BehaviourController::guarded(Action action) const {
    if (!action) return {};
    // The reference is tested when the tween ends, not now, so an action may capture the component
    // by plain pointer.
    return [self = engine::Ref<const BehaviourController>(this), action = std::move(action)] {
        if (self) action();
    };
}

Tween BehaviourController::performing(Tween tween, Action onComplete) const {
    tween.ease(easeType);
    // An empty action sets no callback at all.
    if (onComplete) tween.onComplete(guarded(std::move(onComplete)));
    return tween;
}

Tween BehaviourController::ScaleTo(Vec3 scale, Action onComplete) {
    return performing(tweens().scale(gameObject(), scale, timePerforme), std::move(onComplete))
        .unscaled();
}

Tween BehaviourController::ScaleToClose(Vec3 scale, Action onComplete) {
    // Does not use performing(), which would apply easeType; closing has its own time and ease.
    Tween t = tweens().scale(gameObject(), scale, timeClose).ease(easeCloseType);
    if (onComplete) t.onComplete(guarded(std::move(onComplete)));
    return t;
}

Tween BehaviourController::ScaleUpdate(Vec3 scale) {
    return takeUpdateSlot(
        performing(tweens().scale(gameObject(), scale, timePerforme), {}).unscaled());
}

Tween BehaviourController::MoveToPos(Vec3 position, Action onComplete) {
    return performing(tweens().move(gameObject(), position, timePerforme), std::move(onComplete));
}

Tween BehaviourController::MoveToPosLocal(Vec3 position, Action onComplete) {
    return performing(tweens().moveLocal(gameObject(), position, timePerforme),
                      std::move(onComplete));
}

Tween BehaviourController::MoveUpdate(Vec3 position, Action onComplete) {
    // The plain move is started first and then takes the slot, so it ends a running update of
    // another kind, such as a rotation.
    return takeUpdateSlot(MoveToPos(position, std::move(onComplete)));
}

Tween BehaviourController::MoveUpdateLocal(Vec3 position, Action onComplete) {
    return takeUpdateSlot(MoveToPosLocal(position, std::move(onComplete)));
}

Tween BehaviourController::RotationTo(Vec3 angles, Action onComplete) {
    // Only z is passed on: angles of {10, 20, 90} turn the object to 90 degrees.
    return performing(tweens().rotate(gameObject(), angles.z, timePerforme), std::move(onComplete));
}

Tween BehaviourController::RotationUpdate(Vec3 angles) {
    return takeUpdateSlot(RotationTo(angles, {}));
}

Tween BehaviourController::UpdateValue(float first, float last, std::function<void(float)> onValue,
                                       Action onComplete) {
    auto set = [onValue = std::move(onValue)](float v) {
        // Without onValue the tween still runs its full time, so onComplete comes when expected.
        if (onValue) onValue(v);
    };
    Tween t = tweens().tweenValue<float>(*this, first, last, std::move(set), timePerforme);
    return takeUpdateSlot(performing(t, std::move(onComplete)));
}

Tween BehaviourController::UpdateValue(Vec2 first, Vec2 last, std::function<void(Vec2)> onValue,
                                       Action onComplete) {
    auto set = [onValue = std::move(onValue)](Vec2 v) {
        if (onValue) onValue(v);
    };
    Tween t = tweens().tweenValue<Vec2>(*this, first, last, std::move(set), timePerforme);
    // Shares the slot with the float version: starting this one stops a float update still under
    // way, whose remaining steps are dropped.
    return takeUpdateSlot(performing(t, std::move(onComplete)));
}

Tween BehaviourController::UpdateColor(engine::Color first, engine::Color last,
                                       std::function<void(engine::Color)> onValue,
                                       Action onComplete) {
    auto set = [onValue = std::move(onValue)](engine::Color v) {
        if (onValue) onValue(v);
    };
    Tween t = tweens().tweenValue<engine::Color>(*this, first, last, std::move(set), timePerforme);
    return takeUpdateSlot(performing(t, std::move(onComplete)));
}
