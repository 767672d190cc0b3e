#pragma once
// One-call fade of the sprite on the same object, for asset-wired callbacks.

#include "platform/engine/core/object.h"

class FadeFunction : public engine::Component {
public:
    // Seconds of game time.
    float duration = 0.5f;

    // Tweens the sprite's alpha to `alpha`; nothing without a sprite renderer.
    void Fade(float alpha);

    std::string typeName() const override { return "FadeFunction"; }
};
