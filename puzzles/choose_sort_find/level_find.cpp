/*
 * Moves a lens with the held pointer and, on release, tests the position of the lens, not of the
 * pointer, against the hidden things. The frame update does it all in order: it reads the pointer,
 * moves the lens, then on a release marks or rejects a find, tests for the win and ends the drag.
 * The offset member carries the drag from frame to frame, and isWin shuts off both checks after
 * the win.
 */
#include "puzzles/choose_sort_find/level_find.h"

#include <algorithm>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "audio/utils.h"
#include "audio/vfx_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/pointer_world.h"
#include "platform/engine/render/sprite_renderer.h"

bool LevelFind::DataFind::CheckNear(float within, engine::Vec3 pos) const {
    const engine::GameObject* thing = item.get();
    if (!thing) return false;
    return engine::Vec2::distance(thing->transform().position().xy(), pos.xy()) < within;
}

void LevelFind::DataFind::SetCorrect() {
    IsCorrect = true;
    onCorrect.invoke();
}

void LevelFind::WinData::Invoke() const {
    onComplete.invoke();
    DataAnimationEx::Play(dataAnimation);
}

void LevelFind::start() {
    cam.reset(engine::Camera::main(engine()));
    // No drag is in progress yet, also for a level played without the level
    // manager's BeginLevel.
    offset = outside;
}

void LevelFind::BeginLevel() {
    offset = outside;
    vfx = VfxManager::GetVfx(VfxManager::Star);
}

void LevelFind::EndLevel() {
    winData.Invoke();
    LevelBase::EndLevel();
}

engine::Vec2 LevelFind::MousePos() const {
    return engine::pointerInWorld(engine(), cam.get());
}

bool LevelFind::dragging() const {
    // Compares the squared gap with about 1e-10, a distance of 0.00001 units, so an offset equal
    // to `outside` means no drag.
    return (offset - outside).sqrLength() >= 9.99999944e-11f;
}

void LevelFind::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input)) return;
    const engine::Vec2 pointer = MousePos();
    if (!Utils::CheckContainBound2D(boundsClick, {pointer.x, pointer.y, 0})) return;
    engine::GameObject* lens = glass.get();
    if (!lens) return;

    if (input->pointerHeld()) {
        // Taken on the first held frame only, so the lens keeps its distance from the pointer:
        // pointer x 3 with the lens at 1 gives 2, and moving the pointer to 4 puts the lens at 2.
        if (!dragging()) offset = pointer - lens->transform().position().xy();
        const engine::Vec3 c = bounds.center, s = bounds.size;
        // With the default bounds x runs from -6 to 6 and y from -4.23 to 7.77.
        lens->transform().setPosition({std::clamp(pointer.x - offset.x, c.x - s.x, c.x + s.x),
                                       std::clamp(pointer.y - offset.y, c.y - s.y, c.y + s.y), 0});
    }
    if (input->pointerWentUp()) {
        releaseCheck();
        // Follows the release check so that the last find wins on the same release.
        CheckWin();
        offset = outside;
    }
}

void LevelFind::releaseCheck() {
    if (isWin) return;
    const engine::Vec3 at = glass->transform().position();
    // When several things lie within the radius, the first in list order is taken.
    auto found = std::find_if(dataFinds.begin(), dataFinds.end(),
                              [&](const DataFind& d) { return d.CheckNear(radius, at); });
    if (found == dataFinds.end()) {
        Warning();
        onMiss.invoke();
        return;
    }
    found->SetCorrect();
    Success();
    if (engine::SpriteRenderer* cross = falseIcon.get()) cross->setEnabled(false);
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
}

void LevelFind::CheckWin() {
    if (isWin) return;
    if (!std::all_of(dataFinds.begin(), dataFinds.end(), [](const DataFind& d) { return d.IsCorrect; }))
        return;
    isWin = true;
    if (engine::GameObject* lens = glass.get()) lens->setActive(false);
    CompleteLevel();
}

void LevelFind::SetVfx(engine::Vec3 pos) {
    if (!vfx) return;
    engine::GameObject& star = vfx->instantiate(engine());
    star.transform().setPosition({pos.x, pos.y, 0});
    star.transform().setRotation(0);
}
