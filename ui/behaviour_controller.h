#pragma once
// Base of the UI controllers (popups and the effects): ready-made tweens of
// the component's own object. Each lasts timePerforme with easeType unless
// noted. The "update" operations share one slot: starting one kills the one
// still running (of whatever kind), so at most one of them runs at a time.
//
// Transform tweens belong to the component's object and die with it; value
// tweens die with the component too. A callback given here never runs once
// the component is gone.

#include <functional>

#include "platform/engine/animation/ease.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/animation/tween.h"

class BehaviourController : public engine::Component {
public:
    using Action = std::function<void()>;

    // Seconds of the open and performing tweens.
    float timePerforme = 0.3f;
    // Seconds of the closing scale tween.
    float timeClose = 0.02f;
    // The tween last started by an update operation (stale once it has ended).
    engine::TweenId id;
    // Authored as "_EaseType" and "_EaseCloseType" (names with a leading
    // underscore and a capital are reserved in C++).
    engine::Ease easeType = engine::Ease::Spring;
    engine::Ease easeCloseType = engine::Ease::Linear;

    // Real time, so it plays on while the game is paused.
    engine::Tween ScaleTo(engine::Vec3 scale, Action onComplete = {});
    // timeClose with easeCloseType, on game time.
    engine::Tween ScaleToClose(engine::Vec3 scale, Action onComplete = {});
    // Update; real time.
    engine::Tween ScaleUpdate(engine::Vec3 scale);
    engine::Tween MoveToPos(engine::Vec3 position, Action onComplete = {});
    engine::Tween MoveToPosLocal(engine::Vec3 position, Action onComplete = {});
    // Update.
    engine::Tween MoveUpdate(engine::Vec3 position, Action onComplete = {});
    // Update.
    engine::Tween MoveUpdateLocal(engine::Vec3 position, Action onComplete = {});
    // Euler angles in degrees; the game turns about z only.
    engine::Tween RotationTo(engine::Vec3 angles, Action onComplete = {});
    // Update.
    engine::Tween RotationUpdate(engine::Vec3 angles);
    // Update: `onValue` gets every step's value.
    engine::Tween UpdateValue(float first, float last, std::function<void(float)> onValue,
                              Action onComplete = {});
    engine::Tween UpdateValue(engine::Vec2 first, engine::Vec2 last,
                              std::function<void(engine::Vec2)> onValue, Action onComplete = {});
    engine::Tween UpdateColor(engine::Color first, engine::Color last,
                              std::function<void(engine::Color)> onValue, Action onComplete = {});

    std::string typeName() const override { return "BehaviourController"; }

protected:
    engine::Tweens& tweens() const;

private:
    // Kills the running update tween and makes `tween` the new one.
    engine::Tween takeUpdateSlot(engine::Tween tween);
    engine::Tween performing(engine::Tween tween, Action onComplete) const;
    // `action`, skipped once this component is gone.
    Action guarded(Action action) const;
};
