#include "puzzles/draw_move_erase/level_multi_draw.h"

#include <string>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "platform/engine/core/log.h"

void LevelMultiDraw::Data::SetCorrect() {
    isCorrect_ = true;
    DataAnimationEx::Play(dataAnimation);
}

int LevelMultiDraw::coverage(const Data& target) const {
    const engine::Collider2D* box = target.col.get();
    if (!lineRenderer.get() || !box) return -1;
    const int inside = pointsInside(box->bounds());
    return passes(inside) ? inside : -1;
}

void LevelMultiDraw::solve(Data& target) {
    target.SetCorrect();
    CheckWin();
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
}

void LevelMultiDraw::CheckCorrect() {
    const engine::LineRenderer* line = lineRenderer.get();
    if (!line || line->positionCount() < 3) return;
    Data* chosen = nullptr;
    if (isSequence) {
        if (currentIndexData >= 0 && currentIndexData < static_cast<int>(data.size()) &&
            coverage(data[static_cast<std::size_t>(currentIndexData)]) >= 0)
            chosen = &data[static_cast<std::size_t>(currentIndexData)];
        if (chosen) currentIndexData += 1;
    } else {
        // The open target the stroke covers best (the first of equals); at most one.
        int best = -1;
        for (Data& target : data) {
            if (target.IsCorrect()) continue;
            const int inside = coverage(target);
            if (inside > best) {
                best = inside;
                chosen = &target;
            }
        }
        if (best < 0) chosen = nullptr;
    }
    if (chosen) {
        solve(*chosen);
        return;
    }
    Warning();
    engine::log("Incorrect");
}

void LevelMultiDraw::CheckWin() {
    for (const Data& target : data)
        if (!target.IsCorrect()) return;
    Success();
    engine::log("Correct");
    Win();
}
