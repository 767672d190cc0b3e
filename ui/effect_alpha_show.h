#pragma once
// Fades a UI group in and out, switching the object on before the fade in and
// off after the fade out. The end callbacks are one-shot: each runs once and
// is cleared, so every show or hide that wants one sets it again.

#include <functional>

#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_canvas_group.h"
#include "ui/behaviour_controller.h"
#include "ui/i_effect.h"

class EffectAlphaShow : public BehaviourController, public IEffect {
public:
    // Taken from the same object when it is not set.
    engine::Ref<engine::CanvasGroup> alphaGroup;
    // One-shot callbacks; authored as "_HildeEndEvent" and "_ShowEndEvent".
    std::function<void()> _HildeEndEvent;
    std::function<void()> _ShowEndEvent;
    float firstAlpha = 0;
    float lastAlpha = 1;
    // Authored but not read.
    bool isShow = false;
    bool isHide = false;

    // Activates the object and fades firstAlpha → lastAlpha.
    void ShowEffect() override;
    // Fades lastAlpha → firstAlpha, then deactivates the object.
    void HideEffect() override;
    // Activates the object at alpha 1, without a fade.
    void ShowNormal();
    // Alpha firstAlpha and deactivated, without a fade.
    void ImHideEffect();
    // Replace the one-shot end callbacks.
    void AddShowEndEvent(std::function<void()> action) { _ShowEndEvent = std::move(action); }
    void AddHideEndEvent(std::function<void()> action) { _HildeEndEvent = std::move(action); }
    // The group's alpha (0 without a group).
    float currentAlpha() const;

    std::string typeName() const override { return "EffectAlphaShow"; }

protected:
    void awake() override;

private:
    void setAlpha(float alpha) const;
};
