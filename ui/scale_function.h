#pragma once
// One-call scale changes for asset-wired callbacks: Scale() goes to `to`,
// Rewind() back to `from`, at once or as a tween.

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

class ScaleFunction : public engine::Component {
public:
    engine::Vec3 from{1, 1, 1};
    engine::Vec3 to{1, 1, 1};
    // Tween instead of jumping.
    bool isAnimation = false;
    // Seconds of game time.
    float duration = 0;
    float delay = 0;

    void Scale();
    void Rewind();

    std::string typeName() const override { return "ScaleFunction"; }

private:
    void scaleTo(engine::Vec3 scale);
};
