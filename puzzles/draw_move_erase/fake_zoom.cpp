/*
 * Logs a missing reference once in awake, while update checks both again and stands still if
 * either is absent.
 */
#include "puzzles/draw_move_erase/fake_zoom.h"

#include "platform/engine/core/log.h"

void FakeZoom::awake() {
    if (!target) engine::logError("FakeZoom on " + gameObject().name() + ": no target to show");
    if (!glass) engine::logError("FakeZoom on " + gameObject().name() + ": no glass to follow");
}

void FakeZoom::update() {
    engine::GameObject* content = target.get();
    engine::GameObject* follow = glass.get();
    if (!content || !follow) return;
    transform().setPosition(follow->transform().position());
    // Uses the position set above, so the order matters: with offset zero and the glass at (2, 1,
    // 0), the content goes to local (-2, -1, 0).
    content->transform().setLocalPosition(offset - transform().position());
    transform().setLocalScale({sizeZoom, sizeZoom, sizeZoom});
}
