/*
 * Orders the canvases back to front, then walks them and their graphics in reverse, so hits come
 * out topmost first. The pointer test only looks for the UI layer somewhere in that list, so a hit
 * on another layer does not hide a UI-layer hit beneath it.
 */
#include "platform/engine/ui/ui_raycast.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_canvas_group.h"
#include "platform/engine/ui/ui_rect_mask.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

std::vector<Canvas*> canvasesInDrawOrder(const Engine& engine) {
    std::vector<Canvas*> all = Canvas::rootCanvases(engine);  // creation order
    std::vector<Canvas*> camera, overlay;
    for (Canvas* c : all) (c->drawsThroughCamera() ? camera : overlay).push_back(c);
    std::stable_sort(camera.begin(), camera.end(), [](const Canvas* a, const Canvas* b) {
        // Pairs compare the layer first: (1, 9) draws before (2, 0). Equal pairs keep creation
        // order because the sort is stable.
        return std::pair(a->sortingLayerIndex(), a->sortingOrder()) < std::pair(b->sortingLayerIndex(), b->sortingOrder());
    });
    std::stable_sort(overlay.begin(), overlay.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    camera.insert(camera.end(), overlay.begin(), overlay.end());
    return camera;
}

std::vector<UiHit> uiRaycastAll(const Engine& engine, Vec2 point, Vec2 screenSize) {
    std::vector<UiHit> hits;
    auto canvases = canvasesInDrawOrder(engine);
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        auto graphics = (*c)->graphicsInDrawOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic* graphic = *g;
            if (!graphic->raycastTarget()) continue;
            RectTransform* rt = graphic->rectTransform();
            if (!rt || !rt->containsScreenPoint(point, screenSize)) continue;
            // With no mask above, clip is empty and the point passes. The clip is an upright box
            // on the screen, even for a rotated mask.
            if (auto clip = RectMask::clipOf(graphic->gameObject(), screenSize); clip && !clip->contains(point))
                continue;
            // Skips this graphic only; those behind it are still tested.
            if (!CanvasGroup::blocksRaycastsAt(graphic->gameObject())) continue;
            hits.push_back({graphic, *c});
        }
    }
    return hits;
}

bool anyOnUiLayer(const std::vector<UiHit>& hits) {
    return std::any_of(hits.begin(), hits.end(),
                       [](const UiHit& h) { return h.graphic->gameObject().layer() == kUiLayer; });
}

bool isPointerOverUiElement(const Engine& engine, Vec2 point, Vec2 screenSize) {
    return anyOnUiLayer(uiRaycastAll(engine, point, screenSize));
}

}  // namespace engine
