/*
 * Judges a finished stroke against the target's bounds and takes either the winning or the wrong
 * path.
 */
#include "puzzles/draw_move_erase/level_draw.h"

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "platform/engine/core/log.h"

void LevelDraw::CheckCorrect() {
    engine::LineRenderer* line = lineRenderer.get();
    const int n = line ? line->positionCount() : 0;
    // A missing renderer counts as zero points. A tap of one or two points leaves here without
    // costing a false move.
    if (n < 3) return;
    engine::Collider2D* target = collider2D.get();
    if (!target) {
        clearStroke();
        return;
    }
    if (passes(pointsInside(target->bounds()))) {
        Success();
        engine::log("Correct");
        Win();
        if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
    } else {
        Warning();
        engine::log("Incorrect");
        wrongAction.invoke();
    }
}
