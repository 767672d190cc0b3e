/*
 * Decides when enough has been erased and completes the level. After the UI and isDone checks,
 * update takes one of two paths: the multi mode judges on the release frame, the single mode on
 * each frame it runs with the pointer up. Both set isDone before CompleteLevel, so later updates
 * do not judge again.
 */
#include "puzzles/draw_move_erase/level_erase.h"

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "levelflow/hint_tutorial.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "progress/data_manager.h"

namespace {

void playCorrect() {
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
}

}  // namespace

void EraseWinData::Invoke() const {
    winAction.invoke();
    DataAnimationEx::Play(data);
}

// The count is stored through DataManager: a stored 2 becomes 3, goes back to 0 and opens the
// hint.
void CountEraseFalseMove() {
    DataManager::SetFalseAmount(DataManager::falseAmount() + 1);
    if (DataManager::falseAmount() < 3) return;
    DataManager::SetFalseAmount(0);
    ShowHintTutorial();
}

void LevelErase::EndLevel() {
    LevelBase::EndLevel();
    winData.Invoke();
}

void LevelErase::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isDone) return;
    if (isMulti)
        updateMulti(*input);
    else
        updateSingle(*input);
}

void LevelErase::updateMulti(const engine::Input& input) {
    if (!input.pointerWentUp()) return;
    bool all = true;
    for (auto& picture : multiErase2D) {
        Erase2D* e = picture.get();
        if (!e) continue;
        // Check comes first because count is read right after it. Reaching the target is enough
        // here: with 0.8, a count of 0.8 passes, while the single mode needs more than 0.8.
        e->Check();
        if (e->count < targetRemove) all = false;
    }
    if (!all) return;
    Success();
    playCorrect();
    isDone = true;
    endLevel = true;
    for (auto& picture : multiErase2D)
        if (Erase2D* e = picture.get()) e->gameObject().setActive(false);
    CompleteLevel();
}

// erase2D is judged first, and a win there returns before the mesh is looked at. Without a mesh, a
// release that falls short counts no false move here.
void LevelErase::updateSingle(const engine::Input& input) {
    if (input.pointerHeld()) return;
    if (Erase2D* e = erase2D.get(); e && e->count > targetRemove) {
        playCorrect();
        Success();
        isDone = true;
        e->ClearAll();
        CompleteLevel();
        return;
    }
    Erase* mesh = erase.get();
    if (!mesh) return;
    if (mesh->count > targetRemove) {
        playCorrect();
        Success();
        isDone = true;
        mesh->ClearAll();
        CompleteLevel();
    } else if (input.pointerWentUp()) {
        // One release is one false move, however many frames the level runs after it.
        CountEraseFalseMove();
    }
}
