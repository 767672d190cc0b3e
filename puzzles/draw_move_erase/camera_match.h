#pragma once
// Fits the camera on its own object to the screen so that a scene of
// sceneWidth × sceneHeight world units is shown.

#include "platform/engine/render/camera.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

class CameraMatch : public engine::Component {
public:
    // World units.
    float sceneWidth = 10;
    float sceneHeight = 10;

    // Sets the camera's orthographic size from the engine's screen size; runs
    // when the object is created. Call it again after the screen changes size.
    void FixCameraFit();

    // The size FixCameraFit gives for a screen of width × height pixels.
    static float fitSize(float sceneWidth, float sceneHeight, int width, int height);

    std::string typeName() const override { return "CameraMatch"; }

protected:
    void awake() override;

private:
    engine::Ref<engine::Camera> camera_;
};
