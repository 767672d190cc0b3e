#pragma once
// Tints a button's image while it is held: towards ToColor on press, back to
// the image's own colour on release.

#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_image.h"
#include "ui/behaviour_controller.h"
#include "ui/i_effect.h"
#include "ui/ui_press_watcher.h"

class EffectBtnColor : public BehaviourController, public IEffect {
public:
    engine::Color ToColor = engine::Color::white();
    // The image's colour when the effect starts.
    engine::Color originColor = engine::Color::white();
    // The image on the same object, taken when the effect starts.
    engine::Ref<engine::Image> img;

    void OnPointerDown();
    void OnPointerUp();
    // Not supported: logs an error and does nothing.
    void ShowEffect() override;
    void HideEffect() override;

    std::string typeName() const override { return "EffectBtnColor"; }

protected:
    void start() override;
    void update() override;

private:
    void setColor(engine::Color c) const;
    UiPressWatcher press_;
};
