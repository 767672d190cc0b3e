#pragma once
// A panel that opens downwards by growing its height, with a blur behind it
// while it is closed.

#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "ui/behaviour_controller.h"
#include "ui/i_effect.h"

class EffectBtnDropDown : public BehaviourController, public IEffect {
public:
    EffectBtnDropDown();

    // Heights in canvas units.
    float openSize = 798;
    float closeSize = 235;
    engine::Ref<engine::GameObject> blurImage;
    // The object's own rectangle, taken when it is created if not set.
    engine::Ref<engine::RectTransform> currentRect;

    // Hides the blur and grows the height to openSize.
    void ShowEffect() override;
    // Shows the blur and shrinks the height to closeSize.
    void HideEffect() override;

    std::string typeName() const override { return "EffectBtnDropDown"; }

protected:
    void awake() override;

private:
    void resizeTo(float height);
};
