#pragma once
// A skeleton shown on a UI canvas (the celebration of the win popup). It plays
// exactly like SkeletonAnimation; the UI decides where it is drawn.

#include "platform/engine/animation/skeleton_component.h"

namespace engine {

class SkeletonGraphic final : public SkeletonComponent {
public:
    std::string typeName() const override { return "SkeletonGraphic"; }
};

}  // namespace engine
