#pragma once
// The root of a UI tree. Its space is "canvas units": the reference resolution
// (1080 × 1920) scaled to the screen, origin at the bottom-left corner, y up.
// An overlay canvas is drawn over the whole world, overlays in sortingOrder; a
// camera canvas is sorted among the world's renderers by its sorting layer and
// order, as if it stood planeDistance in front of its camera (without a camera
// it is drawn as an overlay). Graphics are
// drawn in hierarchy order, depth first: a later sibling is on top.

#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

namespace engine {

class Camera;
class Graphic;
class Engine;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
public:
    CanvasRenderMode renderMode() const { return renderMode_; }
    void setRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
    // The camera a camera canvas is drawn through; without a live one the
    // canvas is drawn as an overlay.
    Camera* worldCamera() const;
    void setWorldCamera(Camera* camera);
    // Camera mode with a live camera.
    bool drawsThroughCamera() const;
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    int sortingLayerIndex() const;
    // World units in front of the camera (camera canvases only).
    float planeDistance() const { return planeDistance_; }
    void setPlaneDistance(float d) { planeDistance_ = d; }

    Vec2 referenceResolution() const { return reference_; }
    void setReferenceResolution(Vec2 r) { reference_ = r; }
    // 0 scales by width, 1 by height, between them a blend of the two.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m) { match_ = clamp01(m); }

    // Screen pixels per canvas unit on a screen of that size.
    float scaleFactor(Vec2 screenSize) const;
    // The canvas's own rectangle in canvas units (origin at 0, 0).
    Rect canvasRect(Vec2 screenSize) const;

    // Enabled, on an active object and not inside another canvas.
    bool isRootAndVisible() const;
    // The root canvas above (or on) `object`, or null.
    static Canvas* rootOf(const GameObject& object);

    // The visible root canvases in creation order.
    static std::vector<Canvas*> rootCanvases(const Engine& engine);
    // The canvas's graphics that are enabled on active objects, back to front.
    std::vector<Graphic*> graphicsInDrawOrder() const;

private:
    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> camera_;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    float planeDistance_ = 100;
    Vec2 reference_{1080, 1920};
    float match_ = 0;
};

}  // namespace engine
