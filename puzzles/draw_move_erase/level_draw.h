#pragma once
// Draw levels: the player draws one stroke, to circle what the riddle asks
// for or to join two marked points. The stroke is a polyline in world
// coordinates kept as the line renderer's points; when the finger lifts the
// level judges it. A correct stroke wins at once; a wrong one counts a false
// move, runs the level's own wrongAction (a shake, a bubble) and the player
// may draw again.

#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/physics/collider.h"
#include "puzzles/draw_move_erase/stroke_level.h"

class LevelDraw : public StrokeLevel {
public:
    // The target region: only its world bounding box counts.
    engine::Ref<engine::Collider2D> collider2D;
    // Run on every wrong stroke, so the level can show the miss with its own
    // objects; empty by default.
    engine::CallbackList wrongAction;

    // Judges the stroke: fewer than three points, or no target, give no verdict.
    void CheckCorrect() override;

    std::string typeName() const override { return "LevelDraw"; }
};
