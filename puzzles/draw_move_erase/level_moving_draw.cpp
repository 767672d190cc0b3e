/*
 * A correctable drop has two stages: placed solves the entry at once and startPencil queues a
 * tween sequence, whose last callback, finishPencil, brings the sound, the win test, the callbacks
 * and the next hint. In between, currentAction, dataAnimations and drawingInverted_ hold what the
 * finish needs, and drawing_ says that a finish is still owed. Only one pencil runs, so a second
 * drop forces the first finish before those members are overwritten.
 */
#include "puzzles/draw_move_erase/level_moving_draw.h"

#include <string>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "core/timer.h"
#include "levelflow/game_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/trail_renderer.h"
#include "puzzles/draw_move_erase/item_drag.h"
#include "puzzles/draw_move_erase/loop_sound.h"

namespace {

engine::Vec3 flat(engine::Vec3 p) {
    return {p.x, p.y, 0};
}

}  // namespace

// markPlaced refuses only an entry that is already solved, so a trap, which solve leaves unsolved,
// passes here at every placement.
void LevelMovingDraw::DataMove::SetCorrect() {
    if (!markPlaced()) return;
    putAtPos();
    solve();
}

void LevelMovingDraw::DataMove::OnDropCorrect() {
    moveAction.onDropCorrect.invoke();
}

void LevelMovingDraw::awake() {
    MovingLevelCore::awake();
    if (GameManager* game = GameManager::Instance()) source = game->eraserSound;
}

void LevelMovingDraw::EndLevel() {
    isDone = true;
    DataAnimationEx::Play(winData.dataAnimation);
}

// Entries whose objects are not in itemDrag keep their colliders, so another one can be dropped
// while the pencil draws.
void LevelMovingDraw::SetColliderItemDrag(bool active) {
    for (auto& ref : itemDrag)
        if (ItemDrag* item = ref.get())
            if (engine::Collider2D* collider = item->collider.get()) collider->setEnabled(active);
}

void LevelMovingDraw::PlaySound() {
    PlayLoopSound(source.get());
}

void LevelMovingDraw::PauseSound() {
    PauseLoopSound(source.get());
}

void LevelMovingDraw::placed(std::size_t i) {
    DataMove& entry = data[i];
    // Plain: drawn, then rewound. Inverted: rewound, then drawn. Either way
    // the entry is solved now, while the pencil draws.
    if (entry.isInvert && entry.rewindPos) putBack(i);
    if (entry.correctable)
        startPencil(i);
    else
        Warning();
    if (!entry.isInvert && entry.rewindPos) putBack(i);
    entry.OnDropCorrect();
    entry.SetCorrect();
}

void LevelMovingDraw::startPencil(std::size_t i) {
    if (drawing_) {
        // One pencil at a time: the one still drawing (another entry was
        // dropped meanwhile) finishes at once, with its own entry's callbacks.
        pencil_.kill();
        // The new entry is not solved yet, because placed calls SetCorrect after startPencil, so
        // the win test in here does not count it.
        finishPencil();
        if (isDone) return;
    }
    const DataMove& entry = data[i];
    currentAction = entry.moveAction.onCorrect;
    dataAnimations = entry.dataAnimations;
    drawingInverted_ = entry.isInvert;
    hideShownHint();

    std::vector<engine::Vec3> path;
    for (const auto& point : entry.movePoint)
        if (const engine::GameObject* p = point.get()) path.push_back(flat(p->transform().position()));
    const std::string where = "LevelMovingDraw on \"" + gameObject().name() + "\": ";
    engine::GameObject* pencil = pen.get();
    if (!pencil)
        engine::logError(where + "pen: not set; the placement counts without a drawing");
    else if (path.empty())
        engine::logError(where + "data[" + std::to_string(i) +
                         "].movePoint: no point to draw; the placement counts without a drawing");
    // Without a pencil the sequence still runs its two pauses, so the success and the callbacks
    // come after 0.5 seconds.
    if (path.empty()) pencil = nullptr;

    engine::Tweens& tweens = engine::Tweens::of(engine());
    engine::Sequence sequence = tweens.sequence(gameObject());
    if (pencil) {
        pencil->transform().setPosition(path[0]);
        // Cleared after the jump to the first point, or the trail could show a line from where the
        // pencil last stood.
        if (auto* trail = pencil->getComponent<engine::TrailRenderer>()) trail->Clear();
        pencil->setActive(true);
    }
    SetColliderItemDrag(false);

    sequence.appendInterval(kPause);
    if (pencil) {
        // The pencil already stands on the first point, so N points make N - 1 moves: 4 points
        // give three moves of 0.5 seconds, 2 seconds in all with both pauses.
        const float segment = kTrace / static_cast<float>(path.size());
        for (std::size_t p = 1; p < path.size(); ++p) sequence.append(tweens.move(*pencil, path[p], segment));
    }
    sequence.appendInterval(kPause);
    engine::Ref<LevelMovingDraw> self(this);
    sequence.appendCallback([self] {
        if (LevelMovingDraw* level = self.get()) level->finishPencil();
    });
    pencil_ = sequence;
    drawing_ = true;
    PlaySound();
}

void LevelMovingDraw::finishPencil() {
    drawing_ = false;
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
    PauseSound();
    Success();

    // In sequence mode index names the entry that may come next, so the next one is accepted only
    // once this drawing has finished.
    index += 1;
    if (engine::GameObject* pencil = pen.get()) pencil->setActive(false);

    if (CheckResult()) {
        winData.onComplete.invoke();
        engine::Ref<LevelMovingDraw> self(this);
        Timer::DelayedCall(delayShowItemAds, [self] {
            if (LevelMovingDraw* level = self.get()) level->winData.onItemShowAds.invoke();
        });
        CompleteLevel();
    }
    SetColliderItemDrag(true);

    DataAnimationEx::Play(dataAnimations);
    currentAction.invoke();

    // An inverted entry's drop hid the hint shown; it comes back.
    if (drawingInverted_ && isShowHint && dataIndex >= 0 && dataIndex < static_cast<int>(hints.size()))
        if (engine::GameObject* hint = hints[static_cast<std::size_t>(dataIndex)].get()) hint->setActive(true);
    // Becomes -1 once every entry is placed; ShowHint then shows nothing.
    dataIndex = firstOpenEntry();
    if (isShowHint) ShowHint();
}
