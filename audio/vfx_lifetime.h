#pragma once
// Ends a one-shot effect: destroys its object a set time after it starts, so
// spawned effect copies ("Vfx/Star") clean up after themselves.

#include "platform/engine/core/object.h"

class VfxLifetime : public engine::Component {
public:
    // Seconds of game time from the first frame; 0 or less keeps the object.
    float lifetime = 1;

    std::string typeName() const override { return "VfxLifetime"; }

protected:
    void start() override;
};
