#include "puzzles/draw_move_erase/level_moving.h"

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "levelflow/false_icon.h"
#include "platform/engine/animation/tween.h"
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

float LevelMoving::DataMove::GetRange() const {
    const engine::GameObject* object = target.get();
    if (!object) return 0;
    return engine::Vec3::distance(object->transform().position(), pos + offsetCheck);
}

void LevelMoving::DataMove::SetCorrect() {
    const bool wasCorrect = isCorrect_;
    isDone = true;
    if (wasCorrect) return;
    DataAnimationEx::Play(dataAnimations);
    if (engine::GameObject* object = target.get(); object && !isRelative) object->transform().setPosition(pos);
    if (correctable) {
        isCorrect_ = true;
        if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
    }
    moveAction.onCorrect.invoke();
}

void LevelMoving::DataMove::BakePos() {
    if (const engine::GameObject* object = target.get()) pos = object->transform().position();
}

void LevelMoving::awake() {
    cam.reset(engine::Camera::main(engine()));
}

void LevelMoving::BeginLevel() {
    cam.reset(engine::Camera::main(engine()));
}

void LevelMoving::EndLevel() {
    isDone = true;
    DataAnimationEx::Play(winData.dataAnimation);
}

void LevelMoving::ShowHint() {
    isShowHint = true;
    dataIndex = -1;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (!data[i].isDone) {
            dataIndex = static_cast<int>(i);
            break;
        }
    }
    if (dataIndex < 0 || dataIndex >= static_cast<int>(hints.size())) return;
    if (engine::GameObject* hint = hints[static_cast<std::size_t>(dataIndex)].get()) hint->setActive(true);
}

bool LevelMoving::CheckResult() const {
    if (isAny) {
        for (const DataMove& entry : data)
            if (entry.isCorrect()) return true;
        return false;
    }
    for (const DataMove& entry : data)
        if (!entry.isCorrect()) return false;
    return true;
}

engine::Vec3 LevelMoving::MousePos() const {
    const engine::Vec2 world = engine::pointerInWorld(engine(), cam.get());
    return {world.x, world.y, 0};
}

void LevelMoving::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isDone) return;
    if (input->pointerWentDown() && currentData < 0) press();
    if (input->pointerHeld()) hold();
    if (input->pointerWentUp()) release();
}

void LevelMoving::press() {
    const engine::Vec3 mouse = MousePos();
    engine::Collider2D* hit = engine::Physics2D::of(engine()).overlapCircle(mouse.xy(), radiusClick);
    if (!hit) return;
    engine::GameObject& object = hit->gameObject();
    if (ItemDrag* item = object.getComponent<ItemDrag>()) item->OnSelect();
    currentData = -1;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i].target.get() == &object) {
            currentData = static_cast<int>(i);
            break;
        }
    }
    if (currentData >= 0 && data[static_cast<std::size_t>(currentData)].isCorrect()) {
        // Picked-up look, but no drag; the release puts the look back.
        currentData = -1;
        pressedSolved_.reset(&object);
        return;
    }
    if (currentData >= 0) {
        DataMove& entry = data[static_cast<std::size_t>(currentData)];
        defaultPos = object.transform().position();
        offset = mouse - defaultPos;
        entry.moveAction.onClick.invoke();
        return;
    }
    itemNotCorrect.reset(&object);
    itemNotCorrectPos = object.transform().localPosition();
}

void LevelMoving::hold() {
    const engine::Vec3 mouse = MousePos();
    if (currentData >= 0) {
        if (engine::GameObject* object = data[static_cast<std::size_t>(currentData)].target.get())
            object->transform().setPosition(mouse - offset + offsetItem);
    } else if (engine::GameObject* other = itemNotCorrect.get()) {
        other->transform().setPosition(mouse + offsetItem);
    }
}

void LevelMoving::release() {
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
    if (currentData >= 0 && currentData < static_cast<int>(data.size())) {
        releaseEntry(data[static_cast<std::size_t>(currentData)]);
        if (isShowHint && !isDone) ShowHint();
    }
    currentData = -1;
}

void LevelMoving::releaseEntry(DataMove& entry) {
    engine::GameObject* object = entry.target.get();
    ItemDrag* item = itemDragOf(object);
    if (item) item->OnDeselect();
    auto putBack = [&] {
        if (object) object->transform().setPosition(defaultPos);
    };

    if (isSequence && currentData != index) {
        putBack();
        // One false move: the cross counts it when it shows, else the warning does.
        const bool crossCounted = item && ShowWrongCross(falseIcon.get(), item->initPos, true);
        if (!crossCounted) Warning();
        return;
    }

    const bool atPoint = entry.GetRange() < radiusCorrect;
    if (atPoint && entry.isInvert) {
        putBack();
        entry.moveAction.onRelease.invoke();
        Warning();
        return;
    }
    if (!atPoint && !entry.isInvert) {
        entry.moveAction.onRelease.invoke();
        putBack();
        Warning();
        return;
    }
    if (entry.isInvert && entry.rewindPos) putBack();
    if (!entry.isInvert && entry.correctable) placedCorrectly();
    if (!entry.isInvert && !entry.correctable) Warning();
    entry.SetCorrect();
    if (!entry.isInvert && entry.rewindPos) putBack();
    if (entry.isInvert) {
        if (entry.correctable)
            placedCorrectly();
        else
            Warning();
    }
    winTest();
}

void LevelMoving::placedCorrectly() {
    Success();
    hideShownHint();
    index += 1;
}

void LevelMoving::hideShownHint() {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(hints.size())) return;
    if (engine::GameObject* hint = hints[static_cast<std::size_t>(dataIndex)].get()) hint->setActive(false);
}

void LevelMoving::winTest() {
    if (!CheckResult()) return;
    winData.onComplete.invoke();
    CompleteLevel();
}

void MoveController::Move(engine::Vec3 directoin) {
    const float step = engine().time().deltaTime();
    transform().setPosition(transform().position() + directoin * (static_cast<float>(speed) * step * 0.1f));
}

void MoveFunction::Move() {
    engine::Tweens::of(engine()).move(gameObject(), {target.x, target.y, 0}, duration);
}
