#pragma once
// Flashes the sprite renderer on its own object white for a moment: the
// renderer's material switches to the Flash look, its flash amount rises to
// `amount` and falls back, then the look the renderer had is restored.

#include "platform/engine/animation/tween.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/material.h"

namespace engine {

class SpriteFlash : public Component {
public:
    // Seconds of one whole flash, up and down.
    float duration = 0.3f;
    // Flash amount at the peak, 0..1.
    float amount = 1;

    // Starts a flash; one in progress starts again from the look it replaced.
    void Flash();
    // Ends a flash in progress at once, restoring the look it replaced.
    void Stop();
    bool isFlashing() const;

    std::string typeName() const override { return "SpriteFlash"; }

protected:
    void onDestroy() override;

private:
    void restore();

    TweenId tween_;
    bool flashing_ = false;
    MaterialLook savedLook_ = MaterialLook::Normal;
    float savedAmount_ = 0;
};

}  // namespace engine
