/*
 * Probes the physics world with a small circle where the player presses, matches the collider to
 * an entry and answers with success or a warning. The frame update filters presses and hands a
 * world point to tap, which marks the entry, spawns the star and asks winTest whether the level is
 * won. A win is only recorded at that moment; its animations and the completion follow from a
 * timer after delayWin.
 */
#include "puzzles/choose_sort_find/level_pick_item.h"

#include <algorithm>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "audio/utils.h"
#include "audio/vfx_manager.h"
#include "core/timer.h"
#include "levelflow/game_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"

namespace {

// The play area when no game manager is in the scene: its default box.
constexpr engine::Bounds kDefaultPlayArea{{0, 1.7f, 0}, {14, 14, 14}};

}  // namespace

void LevelPickItem::Data::SetCorrect() {
    if (isCorrectable) IsCorrect = true;
    onClick.invoke();
    if (anim.skeletonAnimation) anim.Play();
}

void LevelPickItem::BeginLevel() {
    vfx = VfxManager::GetVfx(VfxManager::Star);
    LevelBase::BeginLevel();
}

void LevelPickItem::SetDelayChoose(float duration) {
    canChoose = false;
    // The handle is tested again when the timer fires, as the level may be gone by then.
    engine::Ref<LevelPickItem> self(this);
    Timer::DelayedCall(duration, [self] {
        if (LevelPickItem* level = self.get()) level->canChoose = true;
    });
}

void LevelPickItem::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    // Called ahead of the combined test, so short-circuiting cannot skip the guard on a frame
    // where isWin or canChoose already rejects the tap.
    const bool onUi = uiPress_.blocked(*input);
    if (isWin || !canChoose || onUi || !input->pointerWentDown() || currentData) return;
    const engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return;
    const engine::Vec2 p = input->pointerPosition();
    tap(camera->screenToWorld({p.x, p.y, 0}));
}

void LevelPickItem::tap(engine::Vec3 world) {
    engine::Collider2D* hit =
        engine::Physics2D::of(engine()).overlapCircle(world.xy(), kTapRadius);
    if (!hit) {
        const GameManager* game = GameManager::Instance();
        // A miss is a mistake only inside the play area; elsewhere the tap is ignored.
        if (Utils::CheckContainBound2D(game ? game->Bounds : kDefaultPlayArea, world)) Warning();
        return;
    }
    auto entry = std::find_if(data.begin(), data.end(),
                              [&](const Data& d) { return d.item.get() == &hit->gameObject(); });
    // A collider that belongs to no entry is neither right nor a mistake.
    if (entry == data.end()) return;
    currentData = static_cast<std::size_t>(entry - data.begin());
    // Both positions are read before SetCorrect, whose callbacks could move the object. The world
    // one places the star, the local one goes to ShowFalseIcon.
    const engine::Vec3 local = hit->transform().localPosition();
    const engine::Vec3 at = hit->gameObject().transform().position();

    entry->SetCorrect();
    if (vfx) {
        engine::GameObject& star = vfx->instantiate(engine());
        star.transform().setPosition(at);
        star.transform().setRotation(0);
    }
    winTest();
    if (entry->isCorrectable) {
        Success();
        if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
    } else {
        Warning();
        ShowFalseIcon(local);
        if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().wrong, 1);
    }
    currentData.reset();
}

void LevelPickItem::winTest() {
    auto correct = [](const Data& d) { return d.IsCorrect; };
    // SetCorrect never marks a decoy, so with isAny off one decoy among three entries leaves at
    // most two marked by taps, and all_of does not hold.
    const bool holds = isAny ? std::any_of(data.begin(), data.end(), correct)
                             : std::all_of(data.begin(), data.end(), correct);
    if (!holds) return;
    // Set before the delay, so taps made while the timer runs cannot start a second win.
    isWin = true;
    engine::Ref<LevelPickItem> self(this);
    Timer::DelayedCall(delayWin, [self] {
        LevelPickItem* level = self.get();
        if (!level) return;
        level->winData.InvokeWin();
        level->CompleteLevel();
    });
}
