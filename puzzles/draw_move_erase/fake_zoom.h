#pragma once
// A magnifier window: each frame it stands on the glass object, takes the
// authored scale, and moves its content the opposite way, so the window shows
// the enlarged content that lies under the glass.

#include <string>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

class FakeZoom : public engine::Component {
public:
    // The content shown inside the magnifier (a child of this object).
    engine::Ref<engine::GameObject> target;
    // The object the magnifier follows.
    engine::Ref<engine::GameObject> glass;
    // Uniform scale of the magnifier.
    float sizeZoom = 0;
    // The content's local position when the magnifier stands at the origin.
    engine::Vec3 offset{0, 0, 0};

    std::string typeName() const override { return "FakeZoom"; }

protected:
    void awake() override;
    void update() override;
};
