#pragma once
// Flies an element in vertically: from height firstY up (or down) to lastY,
// and back on hide.

#include "ui/behaviour_controller.h"
#include "ui/i_effect.h"

class EffectFlyShow : public BehaviourController, public IEffect {
public:
    float firstY = 0;
    float lastY = 0;

    // Puts the object at world height firstY, then moves it to lastY.
    void ShowEffect() override;
    // The reverse: from lastY to firstY.
    void HideEffect() override;

    std::string typeName() const override { return "EffectFlyShow"; }

private:
    void fly(float fromY, float toY);
};
