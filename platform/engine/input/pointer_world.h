#pragma once
// The primary pointer in world units, as the puzzles read it every frame.

#include "platform/engine/core/math.h"

namespace engine {

class Camera;
class Engine;

// The pointer through `camera`, or through the main camera when it is null;
// (0, 0) when there is no camera or no input.
Vec2 pointerInWorld(const Engine& engine, const Camera* camera = nullptr);

}  // namespace engine
