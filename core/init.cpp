/*
 * Runs one coroutine that loads scene 1 while holding back its activation. The sprite's width
 * first follows the load's progress, then a tween widens it to the full size, and the end of that
 * tween is what lets the scene open. Sizes are handled in world units and turned into object scale
 * only when read or written.
 */
#include "core/init.h"

#include <memory>

#include "core/scene_trace.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/animation/tween.h"

namespace {

constexpr float kStartWait = 0.5f;
constexpr float kBarHeight = 0.38f;
constexpr float kFullWidth = 4;
constexpr float kFillSeconds = 1;
constexpr float kLoadedProgress = 0.9f;

// The size of the sprite at scale 1, world units; a bar without a sprite counts as one unit.
engine::Vec2 unitSize(const engine::SpriteRenderer& bar) {
    engine::Vec2 size{1, 1};
    if (bar.sprite()) size = bar.sprite()->size();
    if (size.x <= 0) size.x = 1;
    if (size.y <= 0) size.y = 1;
    return size;
}

}  // namespace

void Init::start() {
    startRoutine(LoadMain());
}

engine::Routine Init::LoadMain() {
    co_await engine::WaitSeconds{kStartWait};
    auto* scenes = engine().service<engine::SceneManager>();
    if (!scenes) {
        engine::logError("Init: no scene manager, so scene 1 is not loaded");
        co_return;
    }
    std::shared_ptr<engine::SceneOperation> op = loadSceneTraced(*scenes, 1);
    // Held before the first wait, so the scene cannot open ahead of the fill tween.
    op->setAllowSceneActivation(false);
    while (!op->isDone()) {
        // The load phase covers less than half the bar: progress 0.9 gives a width of 1.8 out of
        // 4, and the tween continues from there.
        SetBarSize({2 * op->progress(), kBarHeight});
        if (op->progress() >= kLoadedProgress) break;
        co_await engine::WaitFrame{};
    }
    if (op->failed()) co_return;
    engine::SpriteRenderer* bar = sr.get();
    // Without a bar no tween would run to release the scene, so it is released here.
    if (!bar) {
        op->setAllowSceneActivation(true);
        co_return;
    }
    engine::Ref<Init> self(this);
    engine::Tweens::of(engine())
        .tweenFloat(
            *bar, [self] { return self ? self->BarSize().x : 0.0f; },
            [self](float width) {
                if (self) self->SetBarSize({width, self->BarSize().y});
            },
            kFullWidth, kFillSeconds)
        .onComplete([op] { op->setAllowSceneActivation(true); });
}

engine::Vec2 Init::BarSize() const {
    const engine::SpriteRenderer* bar = sr.get();
    if (!bar) return {};
    const engine::Vec2 unit = unitSize(*bar);
    const engine::Vec3 scale = bar->transform().localScale();
    return {unit.x * scale.x, unit.y * scale.y};
}

// The inverse of BarSize: a sprite 2 units wide asked for width 4 gets x scale 2. The z scale is
// kept.
void Init::SetBarSize(engine::Vec2 size) {
    engine::SpriteRenderer* bar = sr.get();
    if (!bar) return;
    const engine::Vec2 unit = unitSize(*bar);
    engine::Transform& t = bar->transform();
    t.setLocalScale({size.x / unit.x, size.y / unit.y, t.localScale().z});
}
