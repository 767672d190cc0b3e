#pragma once
// Grows a button a little while it is held and returns it on release.

#include "ui/behaviour_controller.h"
#include "ui/i_effect.h"
#include "ui/ui_press_watcher.h"

class EffectBtnScale : public BehaviourController, public IEffect {
public:
    // Uniform scales.
    float toScale = 1.08f;
    float fromScale = 1;

    void OnPointerDown();
    void OnPointerUp();
    void SetFromScale(float value) { fromScale = value; }
    // Not supported: logs an error and does nothing.
    void ShowEffect() override;
    void HideEffect() override;

    std::string typeName() const override { return "EffectBtnScale"; }

protected:
    void update() override;

private:
    UiPressWatcher press_;
};
