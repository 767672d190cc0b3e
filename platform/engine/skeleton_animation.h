#pragma once
// A skeleton shown by a scene object, drawn with its sprites in the scene.

#include "platform/engine/skeleton_component.h"

namespace engine {

class SkeletonAnimation final : public SkeletonComponent {
public:
    std::string typeName() const override { return "SkeletonAnimation"; }
};

}  // namespace engine
