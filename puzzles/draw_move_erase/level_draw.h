#pragma once
// Draw levels: the player draws one stroke, to circle what the riddle asks
// for or to join two marked points. The stroke is a polyline in world
// coordinates kept as the line renderer's points; when the finger lifts the
// level judges it. A correct stroke wins at once; a wrong one counts a false
// move and the player may draw again.

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/line_renderer.h"
#include "ui/data_animation.h"

class LevelDraw : public LevelBase {
public:
    // What plays on success.
    struct WinData {
        DataAnimation dataAnimation;
        engine::CallbackList winAction;
        // dataAnimation, then winAction.
        void InvokeWin() const;
    };

    // World units the pointer must travel from the last sample before a point is added.
    float space = 0.1f;
    // Fewest points a correct stroke has.
    float minPoint = 0;
    // The stroke must join the anchors start and end (either way round).
    bool isConnect = false;
    // The anchors, world coordinates.
    engine::Vec2 start;
    engine::Vec2 end;
    // World units: the largest distance at which a stroke end touches an anchor.
    float rangeConnect = 0;
    // Draws the stroke; its points (world positions) are the stroke.
    engine::Ref<engine::LineRenderer> lineRenderer;
    // The guide line shown as the hint; may be empty.
    engine::Ref<engine::GameObject> preview;
    // The main camera, taken in BeginLevel.
    engine::Ref<engine::Camera> cam;
    // The last pointer sample, world units.
    engine::Vec2 oldPos;
    // The target region: only its world bounding box counts.
    engine::Ref<engine::Collider2D> collider2D;
    // Points in the stroke.
    int indexPoint = 0;
    WinData winData;
    // Solved: input stays off.
    bool isWin = false;

    // The pointer in world units through cam.
    engine::Vec2 MousePos() const;

    // Takes the main camera and hides the guide line; harmless to run twice.
    void BeginLevel() override;
    void EndLevel() override;
    // The base hint, then the guide line.
    void ShowHint() override;

    // Appends (pos.x, pos.y, 0) to the stroke.
    void AddPoint(engine::Vec2 pos);
    // Judges the stroke: fewer than three points, or no target, give no verdict.
    void CheckCorrect();
    // Plays the win, stops input, completes the level.
    void Win();

    std::string typeName() const override { return "LevelDraw"; }

protected:
    void awake() override;
    void update() override;

private:
    void clearStroke();
    bool joinsAnchors(engine::Vec2 first, engine::Vec2 last) const;

    UiPressGuard uiPress_;
};
