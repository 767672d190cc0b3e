/*
 * coverage measures a stroke against a target and yields a point count or -1, and CheckCorrect
 * picks at most one target from these results. The chosen target goes to solve, which marks it and
 * tests the win; a judged stroke with no target ends in a cross or a warning. currentIndexData
 * moves only in sequence mode.
 */
#include "puzzles/draw_move_erase/level_multi_draw.h"

#include <algorithm>
#include <string>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "levelflow/false_icon.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/sprite_renderer.h"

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
        // Moves on before solve runs the win test. Past the last target no index matches, and
        // further strokes count as wrong.
        if (chosen) currentIndexData += 1;
    } else {
        // The open target the stroke covers best (the first of equals); at most one.
        int best = -1;
        for (Data& target : data) {
            if (target.IsCorrect()) continue;
            const int inside = coverage(target);
            // Starting from -1 and asking for strictly more leaves failed targets out: results of
            // -1, 12, 20 and 20 choose the third target.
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
    // The cross (when the level has one) shows where the stroke went wrong and
    // counts the false move; without it, or while it is still up, the warning does.
    if (!showCrossAtStroke()) Warning();
    engine::log("Incorrect");
}

bool LevelMultiDraw::showCrossAtStroke() {
    engine::SpriteRenderer* icon = falseIcon.get();
    const engine::LineRenderer* line = lineRenderer.get();
    if (!icon || !line || line->positionCount() == 0) return false;
    engine::Vec2 lo{line->position(0).x, line->position(0).y};
    engine::Vec2 hi = lo;
    for (const engine::Vec3& p : line->positions()) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The middle of the box, not of the points: a stroke spanning (1, 2) to (5, 4) gives (3, 3).
    // Under a parent, this world point is then converted to the parent's space.
    engine::Vec2 at{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    if (engine::Transform* parent = icon->transform().parent()) at = parent->inverseTransformPoint(at);
    return ShowWrongCross(icon, engine::Vec3{at.x, at.y, 0}, true);
}

void LevelMultiDraw::CheckWin() {
    for (const Data& target : data)
        if (!target.IsCorrect()) return;
    Success();
    engine::log("Correct");
    Win();
}
