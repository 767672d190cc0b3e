#include "puzzles/draw_move_erase/level_draw.h"

#include <string>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "audio/utils.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"

void LevelDraw::WinData::InvokeWin() const {
    dataAnimation.Play();
    winAction.invoke();
}

void LevelDraw::awake() {
    BeginLevel();
}

void LevelDraw::BeginLevel() {
    cam.reset(engine::Camera::main(engine()));
    if (engine::GameObject* guide = preview.get()) guide->setActive(false);
}

void LevelDraw::EndLevel() {
    LevelBase::EndLevel();
}

void LevelDraw::ShowHint() {
    LevelBase::ShowHint();
    if (engine::GameObject* guide = preview.get()) guide->setActive(true);
}

engine::Vec2 LevelDraw::MousePos() const {
    const engine::Camera* camera = cam.get();
    if (!camera) camera = engine::Camera::main(engine());
    const engine::Input* input = engine().service<engine::Input>();
    if (!camera || !input) return {};
    const engine::Vec2 p = input->pointerPosition();
    return camera->screenToWorld({p.x, p.y, 0}).xy();
}

void LevelDraw::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isWin) return;
    if (input->pointerWentDown()) oldPos = MousePos();
    if (input->pointerHeld()) {
        const engine::Vec2 now = MousePos();
        // The point added is the previous sample: the line trails the finger
        // by one sample, and where the finger lifts is never added.
        if (engine::Vec2::distance(oldPos, now) > space) {
            AddPoint(oldPos);
            oldPos = now;
        }
    }
    if (input->pointerWentUp()) {
        CheckCorrect();
        clearStroke();
    }
}

void LevelDraw::AddPoint(engine::Vec2 pos) {
    indexPoint += 1;
    if (engine::LineRenderer* line = lineRenderer.get()) {
        line->setPositionCount(indexPoint);
        line->setPosition(indexPoint - 1, {pos.x, pos.y, 0});
    }
}

void LevelDraw::clearStroke() {
    indexPoint = 0;
    oldPos = {0, 0};
    if (engine::LineRenderer* line = lineRenderer.get()) line->setPositionCount(0);
}

bool LevelDraw::joinsAnchors(engine::Vec2 first, engine::Vec2 last) const {
    auto near = [this](engine::Vec2 p, engine::Vec2 anchor) {
        return engine::Vec2::distance(p, anchor) <= rangeConnect;
    };
    return (near(first, start) && near(last, end)) || (near(first, end) && near(last, start));
}

void LevelDraw::CheckCorrect() {
    engine::LineRenderer* line = lineRenderer.get();
    const int n = line ? line->positionCount() : 0;
    if (n < 3) return;
    engine::Collider2D* target = collider2D.get();
    if (!target) {
        clearStroke();
        return;
    }
    // Only the target's box counts, on x and y: the target may sit at any depth.
    const engine::Bounds box = target->bounds();
    int inside = 0;
    for (const engine::Vec3& p : line->positions())
        if (Utils::CheckContainBound2D(box, {p.x, p.y, 0})) ++inside;
    engine::log(std::to_string(inside) + "/" + std::to_string(n));

    const engine::Vec3 first = line->position(0), last = line->position(n - 1);
    const bool correct = static_cast<float>(inside) / static_cast<float>(n) > 0.5f &&
                         static_cast<float>(n) >= minPoint &&
                         (!isConnect || joinsAnchors(first.xy(), last.xy()));
    if (correct) {
        Success();
        engine::log("Correct");
        Win();
        if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
    } else {
        Warning();
        engine::log("Incorrect");
    }
}

void LevelDraw::Win() {
    winData.InvokeWin();
    isWin = true;
    if (engine::GameObject* guide = preview.get()) guide->setActive(false);
    CompleteLevel();
}
