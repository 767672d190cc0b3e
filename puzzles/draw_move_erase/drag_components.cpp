/*
 * Describes the draggable item and its companion components to the registry, giving the asset-file
 * name of each component with the fields a file may set and the methods it may call by name. The
 * strings are what asset files contain, so renaming a C++ member is harmless while renaming its
 * string breaks existing files.
 */
#include "puzzles/draw_move_erase/drag_components.h"

#include "levelflow/level_type.h"
#include "platform/engine/assets/registry.h"
#include "puzzles/draw_move_erase/camera_match.h"
#include "puzzles/draw_move_erase/item_drag.h"
#include "puzzles/draw_move_erase/item_move_drag_action.h"
#include "puzzles/draw_move_erase/mouse_event.h"
#include "puzzles/draw_move_erase/skeleton_ik.h"

void registerDragComponents(engine::ComponentRegistry& registry) {
    // Comes first, ahead of ItemDrag's levelType field below.
    registerLevelTypes(registry);
    // initPos and initScale are taken from the transform when the item is made,
    // so they are not authored.
    registry.add<ItemDrag>("ItemDrag")
        .field("isSelect", &ItemDrag::isSelect)
        .ref("icon", &ItemDrag::icon)
        .field("iconSelect", &ItemDrag::iconSelect)
        .field("iconNomal", &ItemDrag::iconNomal)
        .ref("collider", &ItemDrag::collider)
        .field("levelType", &ItemDrag::levelType)
        .field("needChangeSortOrder", &ItemDrag::needChangeSortOrder)
        .field("deSelectScale", &ItemDrag::deSelectScale)
        .field("selectScale", &ItemDrag::selectScale)
        .op("OnSelect", &ItemDrag::OnSelect)
        .op("OnDeselect", &ItemDrag::OnDeselect)
        .op("SetBack", &ItemDrag::SetBack);
    registry.add<MouseEvent>("MouseEvent").callbacks("onMouseDown", &MouseEvent::onMouseDown);
    registry.add<CameraMatch>("CameraMatch")
        .field("sceneWidth", &CameraMatch::sceneWidth)
        .field("sceneHeight", &CameraMatch::sceneHeight)
        .op("FixCameraFit", &CameraMatch::FixCameraFit);
    registry.add<SkeletonIk>("SkeletonIk").field("boneName", &SkeletonIk::boneName);
    // Has no authored fields; the entry only makes the component available by name.
    registry.add<ItemMoveDragAction>("ItemMoveDragAction");
}
