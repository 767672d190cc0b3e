/*
 * Looks a renderer's layer name up again at each call instead of storing an index, and pairs it
 * with the order for comparing objects.
 */
#include "platform/engine/render/renderer.h"

#include "platform/engine/render/sorting_layers.h"

namespace engine {

int Renderer::sortingLayerIndex() const {
    return SortingLayers::of(engine()).indexOrDefault(sortingLayerName_);
}

RendererOrder rendererOrderOf(const GameObject& object) {
    if (auto* r = object.getComponent<Renderer>()) return {r->sortingLayerIndex(), r->sortingOrder()};
    return {};
}

}  // namespace engine
