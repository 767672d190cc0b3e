#include "puzzles/draw_move_erase/level_multi_draw.h"

#include <string>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "audio/utils.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"

void LevelMultiDraw::Data::SetCorrect() {
    isCorrect_ = true;
    DataAnimationEx::Play(dataAnimation);
}

void LevelMultiDraw::WinData::InvokeWin() const {
    dataAnimation.Play();
    winAction.invoke();
}

void LevelMultiDraw::awake() {
    BeginLevel();
}

void LevelMultiDraw::BeginLevel() {
    cam.reset(engine::Camera::main(engine()));
    if (engine::GameObject* guide = preview.get()) guide->setActive(false);
}

void LevelMultiDraw::EndLevel() {
    LevelBase::EndLevel();
}

void LevelMultiDraw::ShowHint() {
    LevelBase::ShowHint();
    if (engine::GameObject* guide = preview.get()) guide->setActive(true);
}

engine::Vec2 LevelMultiDraw::MousePos() const {
    const engine::Camera* camera = cam.get();
    if (!camera) camera = engine::Camera::main(engine());
    const engine::Input* input = engine().service<engine::Input>();
    if (!camera || !input) return {};
    const engine::Vec2 p = input->pointerPosition();
    return camera->screenToWorld({p.x, p.y, 0}).xy();
}

void LevelMultiDraw::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isWin) return;
    if (input->pointerWentDown()) oldPos = MousePos();
    if (input->pointerHeld()) {
        const engine::Vec2 now = MousePos();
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

void LevelMultiDraw::AddPoint(engine::Vec2 pos) {
    indexPoint += 1;
    if (engine::LineRenderer* line = lineRenderer.get()) {
        line->setPositionCount(indexPoint);
        line->setPosition(indexPoint - 1, {pos.x, pos.y, 0});
    }
}

void LevelMultiDraw::clearStroke() {
    indexPoint = 0;
    oldPos = {0, 0};
    if (engine::LineRenderer* line = lineRenderer.get()) line->setPositionCount(0);
}

bool LevelMultiDraw::InRange() const {
    const engine::LineRenderer* line = lineRenderer.get();
    if (!line || line->positionCount() == 0) return false;
    const engine::Vec2 first = line->position(0).xy(), last = line->position(line->positionCount() - 1).xy();
    auto near = [this](engine::Vec2 p, engine::Vec2 anchor) {
        return engine::Vec2::distance(p, anchor) <= rangeConnect;
    };
    return (near(first, start) && near(last, end)) || (near(first, end) && near(last, start));
}

int LevelMultiDraw::coverage(const Data& target) const {
    const engine::LineRenderer* line = lineRenderer.get();
    const engine::Collider2D* box = target.col.get();
    if (!line || !box) return -1;
    const int n = line->positionCount();
    const engine::Bounds bounds = box->bounds();
    int inside = 0;
    for (const engine::Vec3& p : line->positions())
        if (Utils::CheckContainBound2D(bounds, {p.x, p.y, 0})) ++inside;
    engine::log(std::to_string(inside) + "/" + std::to_string(n));
    const bool correct = static_cast<float>(inside) / static_cast<float>(n) > 0.5f &&
                         static_cast<float>(n) >= minPoint && (!isConnect || InRange());
    return correct ? inside : -1;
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

void LevelMultiDraw::Win() {
    winData.InvokeWin();
    isWin = true;
    if (engine::GameObject* guide = preview.get()) guide->setActive(false);
    CompleteLevel();
}
