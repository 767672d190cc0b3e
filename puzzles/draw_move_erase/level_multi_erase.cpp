/*
 * At the start only the first picture present is erasable; each pointer release then checks the
 * current picture and, once enough is gone, hides it and enables the next. currentIndex records
 * the progress, and current returns null past the end of the list, which is how update knows that
 * it must call finish.
 */
#include "puzzles/draw_move_erase/level_multi_erase.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

void setErasable(Erase2D& picture, bool on) {
    picture.setEnabled(on);
    if (auto* collider = picture.getComponent<engine::Collider2D>()) collider->setEnabled(on);
}

}  // namespace

void LevelMultiErase::awake() {
    // Only the current picture can be erased.
    for (auto& picture : multiErase2D)
        if (Erase2D* e = picture.get()) setErasable(*e, false);
    skipMissing();
    if (Erase2D* first = current()) setErasable(*first, true);
}

void LevelMultiErase::skipMissing() {
    // A list entry authored as null has nothing to erase: it counts as done.
    while (currentIndex < static_cast<int>(multiErase2D.size()) && !current()) ++currentIndex;
}

Erase2D* LevelMultiErase::current() const {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(multiErase2D.size())) return nullptr;
    return multiErase2D[static_cast<std::size_t>(currentIndex)].get();
}

void LevelMultiErase::EndLevel() {
    LevelBase::EndLevel();
    winData.Invoke();
}

void LevelMultiErase::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isDone || !input->pointerWentUp()) return;
    Erase2D* picture = current();
    if (!picture) return;
    picture->Check();
    // Judged only on release, so a picture that reaches the target during a stroke is done when
    // the pointer goes up; with targetRemove at 0.9, exactly 0.9 is enough.
    if (picture->count < targetRemove) return;

    // Read before currentIndex moves, so the callbacks belong to the picture just finished; a
    // shorter completeDatas list leaves later pictures without any.
    if (currentIndex < static_cast<int>(completeDatas.size()))
        completeDatas[static_cast<std::size_t>(currentIndex)].completeAction.invoke();
    picture->gameObject().setActive(false);
    ++currentIndex;
    skipMissing();
    if (Erase2D* next = current()) {
        next->count = 0;
        setErasable(*next, true);
        return;
    }
    finish();
}

void LevelMultiErase::finish() {
    Success();
    // Set before CompleteLevel, so update judges no further release.
    isDone = true;
    endLevel = true;
    for (auto& picture : multiErase2D)
        if (Erase2D* e = picture.get()) e->gameObject().setActive(false);
    CompleteLevel();
    if (engine::SpriteRenderer* cross = falseIcon.get()) cross->setEnabled(false);
}
