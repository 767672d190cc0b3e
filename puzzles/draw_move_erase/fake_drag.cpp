/*
 * Moves the object to the pointer while isDrag is set and returns it to its starting point on
 * release.
 */
#include "puzzles/draw_move_erase/fake_drag.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/pointer_world.h"

void FakeDrag::awake() {
    cam.reset(engine::Camera::main(engine()));
    const engine::Vec3 at = transform().position();
    originPos = {at.x, at.y};
}

void FakeDrag::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (isDrag) {
        if (!cam) cam.reset(engine::Camera::main(engine()));
        const engine::Vec2 p = engine::pointerInWorld(engine(), cam.get());
        transform().setPosition({p.x, p.y, 0});
    }
    // Runs after the follow step, so the frame of the release ends at originPos and not under the
    // finger.
    if (input->pointerWentUp()) {
        isDrag = false;
        transform().setPosition({originPos.x, originPos.y, 0});
    }
}
