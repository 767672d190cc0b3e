#pragma once
// Multi-draw levels: several target regions, each marked by its own stroke.
// Strokes are captured as in the draw level; each is judged against one
// target at a time, in list order (sequence mode) or against the open target
// it covers best. When every target is solved the level is won.

#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/line_renderer.h"
#include "ui/data_animation.h"

class LevelMultiDraw : public LevelBase {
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
    // What plays on the win.
    struct WinData {
        DataAnimation dataAnimation;
        engine::CallbackList winAction;
        // dataAnimation, then winAction.
        void InvokeWin() const;
    };

    float space = 0.1f;
    float minPoint = 0;
    bool isConnect = false;
    engine::Vec2 start;
    engine::Vec2 end;
    float rangeConnect = 0;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::GameObject> preview;
    engine::Ref<engine::Camera> cam;
    engine::Vec2 oldPos;
    std::vector<Data> data;
    int indexPoint = 0;
    WinData winData;
    bool isWin = false;
    // Targets are solved one after another, in list order.
    bool isSequence = false;
    // In sequence mode, the target the next stroke must mark.
    int currentIndexData = 0;

    engine::Vec2 MousePos() const;

    void BeginLevel() override;
    void EndLevel() override;
    void ShowHint() override;

    void AddPoint(engine::Vec2 pos);
    // Judges the stroke; fewer than three points give no verdict.
    void CheckCorrect();
    // The stroke's ends touch the two anchors, either way round.
    bool InRange() const;
    // Every target solved: the win.
    void CheckWin();
    void Win();

    std::string typeName() const override { return "LevelMultiDraw"; }

protected:
    void awake() override;
    void update() override;

private:
    // The stroke points in target's box, or -1 when the stroke fails it.
    int coverage(const Data& target) const;
    void solve(Data& target);
    void clearStroke();

    UiPressGuard uiPress_;
};
