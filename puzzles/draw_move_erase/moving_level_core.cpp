/*
 * Each frame update turns the pointer into press, hold and release. A press that hits something
 * sets exactly one of currentData (an open entry), pressedSolved_ (a solved one) or itemNotCorrect
 * (no entry's target); hold moves the object accordingly, and release clears all three. For an
 * entry, releaseEntry gives the verdict: the object is sent back with a warning or a cross, or the
 * drop goes to the level class through placed.
 */
#include "puzzles/draw_move_erase/moving_level_core.h"

#include "levelflow/false_icon.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/pointer_world.h"
#include "platform/engine/physics/physics.h"
#include "puzzles/draw_move_erase/item_drag.h"

namespace {

ItemDrag* itemDragOf(engine::GameObject* object) {
    return object ? object->getComponent<ItemDrag>() : nullptr;
}

}  // namespace

// A missing object gives 0, the same as standing exactly on the point. With pos (1, 1, 0) and
// offsetCheck (0, 2, 0), an object at (1, 5, 0) is measured from (1, 3, 0) and gives 2.
float MoveEntry::GetRange() const {
    const engine::GameObject* object = target.get();
    if (!object) return 0;
    return engine::Vec3::distance(object->transform().position(), pos + offsetCheck);
}

void MoveEntry::BakePos() {
    if (const engine::GameObject* object = target.get()) pos = object->transform().position();
}

// isDone is set for traps too, so hints pass over them, while isCorrect_ is left to solve.
bool MoveEntry::markPlaced() {
    const bool wasCorrect = isCorrect_;
    isDone = true;
    return !wasCorrect;
}

void MoveEntry::putAtPos() {
    if (engine::GameObject* object = target.get(); object && !isRelative) object->transform().setPosition(pos);
}

bool MoveEntry::solve() {
    if (correctable) isCorrect_ = true;
    return correctable;
}

void MovingLevelCore::awake() {
    cam.reset(engine::Camera::main(engine()));
}

void MovingLevelCore::BeginLevel() {
    cam.reset(engine::Camera::main(engine()));
}

int MovingLevelCore::firstOpenEntry() const {
    for (std::size_t i = 0; i < entryCount(); ++i)
        if (!entryAt(i).isDone) return static_cast<int>(i);
    return -1;
}

void MovingLevelCore::ShowHint() {
    isShowHint = true;
    dataIndex = firstOpenEntry();
    if (dataIndex < 0 || dataIndex >= static_cast<int>(hints.size())) return;
    if (engine::GameObject* hint = hints[static_cast<std::size_t>(dataIndex)].get()) hint->setActive(true);
}

bool MovingLevelCore::CheckResult() const {
    const std::size_t n = entryCount();
    if (isAny) {
        for (std::size_t i = 0; i < n; ++i)
            if (entryAt(i).isCorrect()) return true;
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!entryAt(i).isCorrect()) return false;
    return true;
}

engine::Vec3 MovingLevelCore::MousePos() const {
    const engine::Vec2 world = engine::pointerInWorld(engine(), cam.get());
    return {world.x, world.y, 0};
}

void MovingLevelCore::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isDone) return;
    // The three steps run in this order, so a press and release within one frame still make a
    // complete drag.
    if (input->pointerWentDown() && currentData < 0) press();
    if (input->pointerHeld()) hold();
    if (input->pointerWentUp()) release();
}

void MovingLevelCore::press() {
    const engine::Vec3 mouse = MousePos();
    engine::Collider2D* hit = engine::Physics2D::of(engine()).overlapCircle(mouse.xy(), radiusClick);
    if (!hit) return;
    engine::GameObject& object = hit->gameObject();
    // The look changes before it is known what was hit, so each of the three outcomes below needs
    // its own OnDeselect on release.
    if (ItemDrag* item = object.getComponent<ItemDrag>()) item->OnSelect();
    currentData = -1;
    for (std::size_t i = 0; i < entryCount(); ++i) {
        // When several entries share one object, the first in the list gets the drag.
        if (entryAt(i).target.get() == &object) {
            currentData = static_cast<int>(i);
            break;
        }
    }
    if (currentData >= 0 && entryAt(static_cast<std::size_t>(currentData)).isCorrect()) {
        // Picked-up look, but no drag; the release puts the look back.
        currentData = -1;
        pressedSolved_.reset(&object);
        return;
    }
    if (currentData >= 0) {
        defaultPos = object.transform().position();
        // Keeps the grabbed spot under the pointer: an object at (2, 1) pressed at (2.3, 1.2)
        // gives (0.3, 0.2), and a pointer at (5, 4) then puts it at (4.7, 3.8) before offsetItem.
        // As the mouse has z 0, the subtraction in hold also restores the object's own depth.
        offset = mouse - defaultPos;
        callbacksOf(static_cast<std::size_t>(currentData)).onClick.invoke();
        return;
    }
    itemNotCorrect.reset(&object);
    itemNotCorrectPos = object.transform().localPosition();
}

void MovingLevelCore::hold() {
    const engine::Vec3 mouse = MousePos();
    if (currentData >= 0) {
        if (engine::GameObject* object = entry(static_cast<std::size_t>(currentData)).target.get())
            object->transform().setPosition(mouse - offset + offsetItem);
    } else if (engine::GameObject* other = itemNotCorrect.get()) {
        // No grab offset here: the object's origin jumps to the pointer, and release restores the
        // saved local position.
        other->transform().setPosition(mouse + offsetItem);
    }
}

void MovingLevelCore::release() {
    if (ItemDrag* item = itemDragOf(pressedSolved_.get())) item->OnDeselect();
    pressedSolved_.reset();
    if (engine::GameObject* other = itemNotCorrect.get()) {
        if (ItemDrag* item = other->getComponent<ItemDrag>()) {
            item->OnDeselect();
            ShowFalseIcon(item->initPos);
        }
        other->transform().setLocalPosition(itemNotCorrectPos);
        itemNotCorrect.reset();
    }
    if (currentData >= 0 && currentData < static_cast<int>(entryCount())) {
        releaseEntry(static_cast<std::size_t>(currentData));
        entryReleased();
    }
    // Cleared last, since the verdict needs it; until then update accepts no new press.
    currentData = -1;
}

void MovingLevelCore::putBack(std::size_t i) {
    if (engine::GameObject* object = entry(i).target.get()) object->transform().setPosition(defaultPos);
}

void MovingLevelCore::releaseEntry(std::size_t i) {
    MoveEntry& e = entry(i);
    ItemDrag* item = itemDragOf(e.target.get());
    if (item) item->OnDeselect();

    // The turn is checked before the distance: with index at 1, entry 2 goes home even when
    // dropped on its point.
    if (isSequence && static_cast<int>(i) != index) {
        putBack(i);
        // One false move: the cross counts it when it shows, else the warning does.
        const bool crossCounted = item && ShowWrongCross(falseIcon.get(), item->initPos, true);
        if (!crossCounted) Warning();
        return;
    }

    const bool atPoint = e.GetRange() < radiusCorrect;
    // Equal means refused: with radiusCorrect 3, a range of 2 places a plain entry and refuses an
    // inverted one, and a range of exactly 3 does the opposite.
    if (atPoint == e.isInvert) {
        // On the point of an inverted entry, or elsewhere for a plain one.
        if (atPoint) putBack(i);
        // An inverted entry is already back home when these callbacks run, while a plain one still
        // lies where it was dropped.
        callbacksOf(i).onRelease.invoke();
        if (!atPoint) putBack(i);
        Warning();
        return;
    }
    placed(i);
}

void MovingLevelCore::hideShownHint() {
    // Covers the -1 left when every entry is placed, and a hint list shorter than the entries.
    if (dataIndex < 0 || dataIndex >= static_cast<int>(hints.size())) return;
    if (engine::GameObject* hint = hints[static_cast<std::size_t>(dataIndex)].get()) hint->setActive(false);
}
