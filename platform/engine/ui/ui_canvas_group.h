#pragma once
// Alpha and input switches for a whole UI subtree. Values combine down the
// hierarchy: alphas multiply, and one group that is not interactable (or does
// not block ray casts) switches that off for everything below it.

#include "platform/engine/core/object.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = clamp01(a); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    // The combined values for `object`, from the enabled groups on it and above it.
    static float alphaOf(const GameObject& object);
    static bool interactableAt(const GameObject& object);
    static bool blocksRaycastsAt(const GameObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
