#pragma once
// Multi-draw levels: several target regions, each marked by its own stroke.
// Strokes are captured as in the draw level; each is judged against one
// target at a time, in list order (sequence mode) or against the open target
// it covers best. A failed stroke shows the level's cross where it was
// drawn. When every target is solved the level is won.

#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/physics/collider.h"
#include "puzzles/draw_move_erase/stroke_level.h"
#include "ui/data_animation.h"

class LevelMultiDraw : public StrokeLevel {
public:
    // One target region.
    struct Data {
        // Only its world bounding box counts.
        engine::Ref<engine::Collider2D> col;
        // Played when the target is solved.
        std::vector<DataAnimation> dataAnimation;

        bool IsCorrect() const { return isCorrect_; }
        // Solved; plays dataAnimation in order.
        void SetCorrect();

    private:
        bool isCorrect_ = false;
    };

    std::vector<Data> data;
    // Targets are solved one after another, in list order.
    bool isSequence = false;
    // In sequence mode, the target the next stroke must mark.
    int currentIndexData = 0;

    // Judges the stroke; fewer than three points give no verdict.
    void CheckCorrect() override;
    // Every target solved: the win.
    void CheckWin();

    std::string typeName() const override { return "LevelMultiDraw"; }

private:
    // The stroke points in target's box, or -1 when the stroke fails it.
    int coverage(const Data& target) const;
    void solve(Data& target);
    // Shows falseIcon at the middle of the stroke's box; false when there is
    // no cross to show (none authored, or one still on screen).
    bool showCrossAtStroke();
};
