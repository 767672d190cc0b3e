#pragma once
// A skeleton shown by a scene object, drawn with its sprites in the scene.

#include <string>

#include "platform/engine/animation/skeleton_component.h"

namespace engine {

class SkeletonAnimation final : public SkeletonComponent {
public:
    // Where the skeleton is drawn among the world's renderers, as a Renderer's
    // sorting layer (an unknown name sorts as "Default") and order in layer.
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    std::string typeName() const override { return "SkeletonAnimation"; }
};

}  // namespace engine
