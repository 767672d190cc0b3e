#pragma once
// The UI ray cast: every graphic under a screen point, topmost first. A
// graphic is hit when it is a raycast target, enabled on an active object in a
// visible root canvas, inside its RectTransform (rotation and scale included)
// and inside the clip of the RectMasks above it, and no canvas group above it
// stops ray casts. Its alpha does not matter: an invisible image still blocks.

#include <vector>

#include "platform/engine/ui/ui_graphic.h"

namespace engine {

class Canvas;
class Engine;

// The layer UI objects are put on; "over the UI" means over a hit on it.
inline constexpr int kUiLayer = 5;

struct UiHit {
    // Valid until the end of the frame.
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// Root canvases back to front: canvases drawn through a camera by (sorting layer, order,
// creation), then overlays by (sorting order, creation).
std::vector<Canvas*> canvasesInDrawOrder(const Engine& engine);

// `point` in screen pixels, y up; `screenSize` in pixels.
std::vector<UiHit> uiRaycastAll(const Engine& engine, Vec2 point, Vec2 screenSize);
// Whether any hit's object is on the UI layer.
bool anyOnUiLayer(const std::vector<UiHit>& hits);
// Whether the point is over a UI element of the UI layer now.
bool isPointerOverUiElement(const Engine& engine, Vec2 point, Vec2 screenSize);

}  // namespace engine
