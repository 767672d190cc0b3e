/*
 * Decides which renderers a mask acts on and hands out the mask's area as a single textured quad.
 */
#include "platform/engine/render/sprite_mask.h"

#include "platform/engine/render/sorting_layers.h"
#include "platform/engine/render/sprite_renderer.h"

namespace engine {

bool SpriteMask::affects(RendererOrder order) const {
    if (!customRange_) return true;
    auto& layers = SortingLayers::of(engine());
    RendererOrder back{layers.indexOrDefault(back_.sortingLayerName), back_.order};
    RendererOrder front{layers.indexOrDefault(front_.sortingLayerName), front_.order};
    // The back bound is excluded and the front bound included: with both in one layer at orders 2
    // and 5, orders 3, 4 and 5 are affected.
    return back < order && order <= front;
}

void SpriteMask::appendGeometry(std::vector<TriangleBatch>& out) const {
    if (!sprite_ || sprite_->rect().empty()) return;
    TriangleBatch b{sprite_->texture(), {}};
    appendQuad(b, transform().localToWorld(), sprite_->localBounds(), sprite_->uvRect(), Color::white());
    out.push_back(std::move(b));
}

}  // namespace engine
