#pragma once
// What the draw and multi-draw levels share: one stroke at a time, captured
// from the pointer as a polyline in world coordinates (the line renderer's
// points) and judged by the level when the finger lifts.

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/line_renderer.h"
#include "ui/data_animation.h"

class StrokeLevel : public LevelBase {
public:
    // What plays on the win.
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
    // Judges the stroke when the finger lifts.
    virtual void CheckCorrect() = 0;
    // The stroke's ends touch the two anchors, either way round.
    bool InRange() const;
    // Plays the win, stops input, completes the level.
    void Win();

protected:
    void awake() override;
    void update() override;

    // The stroke's points inside `box` on x and y (the box may sit at any
    // depth); the count is logged as "inside/all".
    int pointsInside(const engine::Bounds& box) const;
    // More than half of the stroke inside, at least minPoint points, and the
    // anchors joined when isConnect.
    bool passes(int inside) const;
    void clearStroke();

private:
    UiPressGuard uiPress_;
};
