#include "puzzles/draw_move_erase/camera_match.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

float CameraMatch::fitSize(float sceneWidth, float sceneHeight, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // a shows exactly sceneWidth across the screen. b wins only on a screen
    // that is wider than the scene (landscape, for a square scene); it is
    // sceneHeight × aspect / 2, more than the sceneHeight / 2 that would show
    // the scene's height exactly, so such a screen sees the scene smaller than
    // it could. Portrait screens always take a.
    const float a = sceneWidth / w * 0.5f * h;
    const float b = sceneHeight / h * 0.5f * w;
    return a > b ? a : b;
}

void CameraMatch::awake() {
    camera_ = getComponent<engine::Camera>();
    FixCameraFit();
}

void CameraMatch::FixCameraFit() {
    if (!camera_) camera_ = getComponent<engine::Camera>();
    engine::Camera* camera = camera_.get();
    if (!camera) {
        engine::logWarning("CameraMatch: no camera on " + gameObject().name());
        return;
    }
    const engine::Screen& screen = engine::Screen::of(engine());
    camera->setOrthographicSize(fitSize(sceneWidth, sceneHeight, screen.width(), screen.height()));
}
