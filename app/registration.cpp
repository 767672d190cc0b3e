#include "app/registration.h"

#include "core/scene_flow_registry.h"
#include "puzzles/draw_move_erase/drag_components.h"

namespace app {

void registerGameComponents(engine::ComponentRegistry& registry) {
    static bool done = false;
    if (done) return;
    done = true;
    registerSceneFlowComponents(registry);
    registerDragComponents(registry);
}

}  // namespace app
