/*
 * Captures a stroke frame by frame and supplies the tests that decide whether it wins. While the
 * pointer is held, update() feeds samples to AddPoint(); on release it calls CheckCorrect(), which
 * a derived level can build from pointsInside(), passes() and Win(). The line renderer's points
 * are the data being judged, so without a renderer no stroke passes.
 */
#include "puzzles/draw_move_erase/stroke_level.h"

#include <string>

#include "audio/utils.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/pointer_world.h"

void StrokeLevel::WinData::InvokeWin() const {
    dataAnimation.Play();
    winAction.invoke();
}

void StrokeLevel::awake() {
    BeginLevel();
}

void StrokeLevel::BeginLevel() {
    cam.reset(engine::Camera::main(engine()));
    if (engine::GameObject* guide = preview.get()) guide->setActive(false);
}

void StrokeLevel::EndLevel() {
    LevelBase::EndLevel();
}

void StrokeLevel::ShowHint() {
    LevelBase::ShowHint();
    if (engine::GameObject* guide = preview.get()) guide->setActive(true);
}

engine::Vec2 StrokeLevel::MousePos() const {
    return engine::pointerInWorld(engine(), cam.get());
}

void StrokeLevel::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isWin) return;
    if (input->pointerWentDown()) oldPos = MousePos();
    if (input->pointerHeld()) {
        // With space at 0.1 and samples at x = 0, 0.06 and 0.12, the second is ignored and the
        // third adds the point x = 0.
        const engine::Vec2 now = MousePos();
        // The point added is the previous sample: the line trails the finger
        // by one sample, and where the finger lifts is never added.
        if (engine::Vec2::distance(oldPos, now) > space) {
            AddPoint(oldPos);
            oldPos = now;
        }
    }
    if (input->pointerWentUp()) {
        // Judging comes first because clearStroke() empties the very points it reads.
        CheckCorrect();
        clearStroke();
    }
}

void StrokeLevel::AddPoint(engine::Vec2 pos) {
    indexPoint += 1;
    if (engine::LineRenderer* line = lineRenderer.get()) {
        line->setPositionCount(indexPoint);
        line->setPosition(indexPoint - 1, {pos.x, pos.y, 0});
    }
}

void StrokeLevel::clearStroke() {
    indexPoint = 0;
    oldPos = {0, 0};
    if (engine::LineRenderer* line = lineRenderer.get()) line->setPositionCount(0);
}

bool StrokeLevel::InRange() const {
    const engine::LineRenderer* line = lineRenderer.get();
    if (!line || line->positionCount() == 0) return false;
    // A one-point stroke has the same first and last point, which must then lie within
    // rangeConnect of both anchors.
    const engine::Vec2 first = line->position(0).xy(), last = line->position(line->positionCount() - 1).xy();
    auto near = [this](engine::Vec2 p, engine::Vec2 anchor) {
        return engine::Vec2::distance(p, anchor) <= rangeConnect;
    };
    return (near(first, start) && near(last, end)) || (near(first, end) && near(last, start));
}

int StrokeLevel::pointsInside(const engine::Bounds& box) const {
    const engine::LineRenderer* line = lineRenderer.get();
    if (!line) return 0;
    int inside = 0;
    for (const engine::Vec3& p : line->positions())
        if (Utils::CheckContainBound2D(box, {p.x, p.y, 0})) ++inside;
    engine::log(std::to_string(inside) + "/" + std::to_string(line->positionCount()));
    return inside;
}

bool StrokeLevel::passes(int inside) const {
    const engine::LineRenderer* line = lineRenderer.get();
    const int n = line ? line->positionCount() : 0;
    // Testing n first keeps the division from zero. Exactly half is not enough: 5 of 10 fails, 6
    // of 10 passes.
    return n > 0 && static_cast<float>(inside) / static_cast<float>(n) > 0.5f &&
           static_cast<float>(n) >= minPoint && (!isConnect || InRange());
}

void StrokeLevel::Win() {
    // The animation and winAction run while isWin is still false; it is set before
    // CompleteLevel().
    winData.InvokeWin();
    isWin = true;
    if (engine::GameObject* guide = preview.get()) guide->setActive(false);
    CompleteLevel();
}
