/*
 * Turns the pointer's press, hold and lift into the carrying of one tool, and uses that to gate
 * the level and its erasers. lateUpdate() drives press(), hold() and lift() in that order; lift()
 * starts a short wait, after which release() sends the tool home. currentDrag links the steps:
 * press() sets it, hold() moves the tool it names and release() clears it. Tool and level are
 * matched by levelType.
 */
#include "levelflow/level_controller.h"

#include <cmath>

#include "levelflow/false_icon.h"
#include "levelflow/level_base.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

void setColliderOf(engine::Component& c, bool on) {
    if (auto* collider = c.gameObject().getComponent<engine::Collider2D>())
        collider->setEnabled(on);
}

}  // namespace

void LevelController::start() {
    // The level starts switched off; hold() turns it on once a matching tool is carried.
    if (LevelBase* level = levelBase.get()) level->setEnabled(false);
    if (Erase2D* eraser = erase2D.get()) setColliderOf(*eraser, false);
}

// An empty result lets press() tell a missing camera or input from a press at the world origin,
// which MousePos() cannot do.
std::optional<engine::Vec3> LevelController::pointerWorld() const {
    const engine::Camera* camera = engine::Camera::main(engine());
    const engine::Input* input = engine().service<engine::Input>();
    if (!camera || !input) return std::nullopt;
    engine::Vec2 p = input->pointerPosition();
    engine::Vec3 world = camera->screenToWorld({p.x, p.y, 0});
    world.z = 0;
    return world;
}

engine::Vec3 LevelController::MousePos() const {
    return pointerWorld().value_or(engine::Vec3{});
}

void LevelController::SetActiveButtonEraser(bool active) {
    for (auto& tool : itemDrags)
        if (ItemDrag* t = tool.get()) t->gameObject().setActive(active);
}

void LevelController::ShowFalseIcon(engine::Vec3 position) {
    ShowWrongCross(falseIcon.get(), position, false);
}

void LevelController::lateUpdate() {
    // Rewritten from mode on each frame, so switching levelDraw on or off elsewhere does not last.
    if (LevelBase* draw = levelDraw.get()) draw->setEnabled(mode == Mode::Draw);
    if (LevelBase* level = levelBase.get(); level && level->endLevel) SetActiveButtonEraser(false);

    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    // These are separate tests, so a press and a lift reported in the same frame are both handled,
    // the press first.
    if (input->pointerWentDown()) press();
    if (input->pointerHeld()) {
        const engine::Vec2 d = input->pointerDelta();
        // Adds up the path, not the distance from the start: a move of (3, 4) pixels adds 5, and
        // moving back adds another 5.
        axis += std::sqrt(d.x * d.x + d.y * d.y);
        hold();
    }
    if (input->pointerWentUp()) lift();
}

void LevelController::press() {
    auto world = pointerWorld();
    if (!world) return;
    engine::Collider2D* hit =
        engine::Physics2D::of(engine()).overlapCircle({world->x, world->y}, radiusClick);
    // A press on empty space leaves currentDrag alone and does not run actionPointerDown.
    if (!hit) return;
    auto* tool = hit->gameObject().getComponent<ItemDrag>();
    if (tool) {
        // A pencil left selected goes home before another tool is taken.
        for (auto& other : itemDrags) {
            ItemDrag* t = other.get();
            if (t && t->levelType == LevelType::Draw && t->isSelect) t->SetBack();
        }
    }
    // A collider without an ItemDrag clears currentDrag, yet the callbacks below still run.
    currentDrag.reset(tool);
    if (tool) tool->OnSelect();
    actionPointerDown.invoke();
}

void LevelController::hold() {
    ItemDrag* tool = currentDrag.get();
    if (!tool) return;
    const engine::Vec3 at = MousePos();
    // With the default offset, a pointer at (1, 2) puts the tool at (1, 2.25).
    tool->transform().setPosition({at.x + offset.x, at.y + offset.y, 0});
    LevelBase* level = levelBase.get();
    if (!level) return;
    // Tested on each held frame: a wrong tool can be carried about, but the level and its erasers
    // are kept off meanwhile.
    if (tool->levelType == level->levelType) {
        level->setEnabled(true);
        if (level->levelType == LevelType::Erase) setErasers(true);
    } else {
        level->setEnabled(false);
        setErasers(false);
    }
}

// Only the main eraser has its collider switched too; the further erasers are switched as
// components alone.
void LevelController::setErasers(bool on) {
    if (Erase2D* eraser = erase2D.get()) {
        eraser->setEnabled(on);
        setColliderOf(*eraser, on);
    }
    for (auto& e : erase2Ds)
        if (Erase2D* eraser = e.get()) eraser->setEnabled(on);
}

void LevelController::lift() {
    if (Erase2D* eraser = erase2D.get()) setColliderOf(*eraser, false);
    for (auto& e : erase2Ds)
        if (Erase2D* eraser = e.get()) eraser->setEnabled(false);
    // The level and its erasers still process the frames right after the lift.
    startRoutine(releaseAfter(2.0 * engine().time().deltaTime()));
    // Does not wait for release(), so listeners can still find the carried tool in currentDrag.
    actionPointerUp.invoke();
}

engine::Routine LevelController::releaseAfter(double seconds) {
    const engine::Time& time = engine().time();
    // A hair of slack, so two 1/60 s steps stored as floats count as two frames.
    const double due = time.timeAsDouble() + seconds - 1e-6;
    co_await engine::WaitUntil{[&time, due] { return time.timeAsDouble() >= due; }};
    release();
}

void LevelController::release() {
    LevelBase* level = levelBase.get();
    if (ItemDrag* tool = currentDrag.get()) {
        // A missing level counts as a mismatch, so the cross appears then too.
        if (!level || tool->levelType != level->levelType) ShowFalseIcon(tool->initPos);
        tool->SetBack();
    }
    currentDrag.reset();
    // A solved level is not switched off here, so whatever it still does in its own updates can go
    // on.
    if (level && !level->endLevel) level->setEnabled(false);
    axis = 0;
}

void LevelController::DrawMode() {
    const engine::Input* input = engine().service<engine::Input>();
    // Tests for the lift itself, so it may be called on any frame. Unlike release(), it returns
    // the tool at once, shows no cross and leaves axis alone.
    if (!input || !input->pointerWentUp()) return;
    if (ItemDrag* tool = currentDrag.get()) tool->SetBack();
    currentDrag.reset();
    if (LevelBase* level = levelBase.get(); level && !level->endLevel) level->setEnabled(false);
    actionPointerUp.invoke();
}
