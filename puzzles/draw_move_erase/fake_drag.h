#pragma once
// An object that follows the finger for show while it is dragged and jumps
// back where it started as soon as the finger lifts, wherever the press began.
// The drag starts with a press on the object's own collider.

#include <string>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/input/pointer_dispatch.h"
#include "platform/engine/render/camera.h"

class FakeDrag : public engine::Component, public engine::PointerHandler {
public:
    // The main camera, taken when the object is made (and again if it goes).
    engine::Ref<engine::Camera> cam;
    bool isDrag = false;
    // Where the object stood when it was made (world units).
    engine::Vec2 originPos{0, 0};

    std::string typeName() const override { return "FakeDrag"; }

protected:
    void awake() override;
    void update() override;
    void onMouseDown() override { isDrag = true; }
};
