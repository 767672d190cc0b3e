#include "puzzles/draw_move_erase/drag_components.h"

#include "platform/engine/registry.h"
#include "puzzles/draw_move_erase/camera_match.h"
#include "puzzles/draw_move_erase/item_drag.h"
#include "puzzles/draw_move_erase/item_move_drag_action.h"
#include "puzzles/draw_move_erase/mouse_event.h"
#include "puzzles/draw_move_erase/skeleton_ik.h"

void registerDragComponents(engine::ComponentRegistry& registry) {
    registry.add<ItemDrag>("ItemDrag");
    registry.add<MouseEvent>("MouseEvent");
    registry.add<CameraMatch>("CameraMatch");
    registry.add<SkeletonIk>("SkeletonIk");
    registry.add<ItemMoveDragAction>("ItemMoveDragAction");
}
