/*
 * Reads the pointer from the Input service and maps it at screen depth 0 through the chosen
 * camera, keeping only x and y of the result.
 */
#include "platform/engine/input/pointer_world.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/camera.h"

namespace engine {

Vec2 pointerInWorld(const Engine& engine, const Camera* camera) {
    if (!camera) camera = Camera::main(engine);
    const Input* input = engine.service<Input>();
    if (!camera || !input) return {};
    const Vec2 p = input->pointerPosition();
    return camera->screenToWorld({p.x, p.y, 0}).xy();
}

}  // namespace engine
