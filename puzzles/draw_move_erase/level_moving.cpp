/*
 * Settles an entry once it has been placed: placed gives the verdict, lets SetCorrect play the
 * entry's effects, and ends with the win test. The two small movers below work on their own
 * objects, one by a step per call and one by a tween.
 */
#include "puzzles/draw_move_erase/level_moving.h"

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"

void LevelMoving::DataMove::SetCorrect() {
    // When markPlaced refuses, no animation, sound or onCorrect follows.
    if (!markPlaced()) return;
    DataAnimationEx::Play(dataAnimations);
    putAtPos();
    // Only the sound depends on solve(); onCorrect runs either way.
    if (solve()) {
        if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
    }
    moveAction.onCorrect.invoke();
}

void LevelMoving::EndLevel() {
    isDone = true;
    DataAnimationEx::Play(winData.dataAnimation);
}

// isInvert turns the order round. A normal entry gets its verdict, then SetCorrect, then the
// rewind; an inverted one rewinds first and gets its verdict last.
void LevelMoving::placed(std::size_t i) {
    DataMove& entry = data[i];
    if (entry.isInvert && entry.rewindPos) putBack(i);
    if (!entry.isInvert && entry.correctable) placedCorrectly();
    if (!entry.isInvert && !entry.correctable) Warning();
    entry.SetCorrect();
    if (!entry.isInvert && entry.rewindPos) putBack(i);
    if (entry.isInvert) {
        if (entry.correctable)
            placedCorrectly();
        else
            Warning();
    }
    winTest();
}

void LevelMoving::entryReleased() {
    if (isShowHint && !isDone) ShowHint();
}

void LevelMoving::placedCorrectly() {
    Success();
    hideShownHint();
    index += 1;
}

void LevelMoving::winTest() {
    if (!CheckResult()) return;
    winData.onComplete.invoke();
    CompleteLevel();
}

void MoveController::Move(engine::Vec3 directoin) {
    const float step = engine().time().deltaTime();
    // Scaling by the frame time keeps the pace even: speed 10 with a direction of length 1 covers
    // 1 unit per second.
    transform().setPosition(transform().position() + directoin * (static_cast<float>(speed) * step * 0.1f));
}

void MoveFunction::Move() {
    engine::Tweens::of(engine()).move(gameObject(), {target.x, target.y, 0}, duration);
}
