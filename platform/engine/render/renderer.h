#pragma once
// Base of everything drawn in the world: a sorting layer, an order within it,
// a material and how it meets sprite masks. Renderers are drawn back to front
// by (sorting layer index, order in layer, farther z first, creation order).

#include <string>
#include <vector>

#include "platform/engine/render/draw_command.h"
#include "platform/engine/render/material.h"
#include "platform/engine/core/object.h"

namespace engine {

class LookCache;

// What renderers may use while they make their triangles.
struct RenderContext {
    LookCache& looks;
    // Seconds of scaled game time.
    double time = 0;
};

class Renderer : public Component {
public:
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    // An unknown name sorts as "Default".
    void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    // Index in the engine's sorting layers (0 for an unknown name).
    int sortingLayerIndex() const;
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setMaterial(const Material& material) { material_ = material; }

    MaskInteraction maskInteraction() const { return maskInteraction_; }
    void setMaskInteraction(MaskInteraction mode) { maskInteraction_ = mode; }

    // Appends this renderer's triangles in world coordinates (y up). Called only
    // while the renderer is enabled on an active object.
    virtual void appendGeometry(std::vector<TriangleBatch>& out, RenderContext& context) const = 0;

private:
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    Material material_;
    MaskInteraction maskInteraction_ = MaskInteraction::None;
};

// Where an object is drawn among others, as the collider queries compare it.
struct RendererOrder {
    int sortingLayer = 0;
    int orderInLayer = 0;
    constexpr auto operator<=>(const RendererOrder&) const = default;
};

// The sorting layer index and order of the object's first renderer; (0, 0) when
// it has none.
RendererOrder rendererOrderOf(const GameObject& object);

}  // namespace engine
