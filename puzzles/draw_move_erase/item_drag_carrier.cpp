/*
 * Tracks one carried item from press to release through a Ref, so an item destroyed on the way
 * reads as null. The owner ends each press with drop, sendHome or letGo, since press itself does
 * not clear an item left from before.
 */
#include "puzzles/draw_move_erase/item_drag_carrier.h"

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"

ItemDragCarrier::Press ItemDragCarrier::press(engine::Engine& engine, engine::Vec2 world) {
    ignoring_ = pointerOverUi && pointerOverUi();
    if (ignoring_) return {};
    Press out;
    out.hit = engine::Physics2D::of(engine).overlapCircle(world, radiusClick);
    // A hit without an ItemDrag is still returned, so the owner can act on it.
    if (!out.hit) return out;
    out.item = out.hit->gameObject().getComponent<ItemDrag>();
    if (out.item) {
        current_ = out.item;
        out.item->OnSelect();
    }
    return out;
}

void ItemDragCarrier::hold(engine::Vec2 world) {
    if (ignoring_) return;
    if (ItemDrag* item = current()) {
        // With the default offset, a finger at (1, 2) puts the item at (1, 2.25, 0).
        item->transform().setPosition({world.x + offset.x, world.y + offset.y, 0});
    }
}

ItemDrag* ItemDragCarrier::drop() {
    ItemDrag* item = letGo();
    if (item) item->OnDeselect();
    return item;
}

ItemDrag* ItemDragCarrier::sendHome() {
    ItemDrag* item = letGo();
    if (item) item->SetBack();
    return item;
}

// drop and sendHome both pass through here, so the carrier is already empty when the item's own
// callback runs.
ItemDrag* ItemDragCarrier::letGo() {
    ItemDrag* item = current();
    current_.reset();
    ignoring_ = false;
    return item;
}

std::optional<engine::Vec2> ItemDragCarrier::pointerWorld(const engine::Engine& engine) {
    const engine::Input* input = engine.service<engine::Input>();
    const engine::Camera* camera = engine::Camera::main(engine);
    if (!input || !camera) return std::nullopt;
    return camera->screenToWorld(engine::Vec3(input->pointerPosition())).xy();
}
