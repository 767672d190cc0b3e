#pragma once
// Slides an element to a place. The show end callback is one-shot: it runs
// once and is cleared.

#include <functional>

#include "platform/engine/core/math.h"
#include "ui/behaviour_controller.h"
#include "ui/i_effect.h"

enum class TypeEffect { FromLeft = 0, FromRight = 1, FromBottom = 2, FromTop = 3 };

class EffectSlide : public BehaviourController, public IEffect {
public:
    // Authored but not read.
    TypeEffect typeEffect = TypeEffect::FromLeft;
    // World x when the effect is created, y and z 0; not read.
    engine::Vec3 originPos{};
    // World position the element slides to.
    engine::Vec3 moveTo{};
    // One-shot callbacks; authored as "_HildeEndEvent" and "_ShowEndEvent".
    // Only the show callback is ever run.
    std::function<void()> _HildeEndEvent;
    std::function<void()> _ShowEndEvent;

    // Activates the object and slides it to moveTo.
    void ShowEffect() override;
    // Deactivates the object, then slides it to moveTo (no callback).
    void HideEffect() override;
    // Puts the object at moveTo at once.
    void ImHide();
    void AddShowEndEvent(std::function<void()> action) { _ShowEndEvent = std::move(action); }
    void AddHideEndEvent(std::function<void()> action) { _HildeEndEvent = std::move(action); }

    std::string typeName() const override { return "EffectSlide"; }

protected:
    void awake() override;
};
