/*
 * Resolves a renderer's sorting layer name to an index and pairs it with its order; an object
 * without a Renderer gets a default RendererOrder.
 */
#include "platform/engine/renderer.h"

#include "platform/engine/sorting_layers.h"

namespace engine {

int Renderer::sortingLayerIndex() const {
    return SortingLayers::of(engine()).indexOrDefault(sortingLayerName_);
}

RendererOrder rendererOrderOf(const GameObject& object) {
    if (auto* r = object.getComponent<Renderer>()) return {r->sortingLayerIndex(), r->sortingOrder()};
    return {};
}

}  // namespace engine
