/*
 * Turns a press and the pointer's later movement into a swipe on one entry of data, and decides
 * from it whether the level is won. update() picks the entry under the press into currentData and
 * stores the start in deltaSwipe; on the following frames CheckSwipe() compares the pointer with
 * that start until Classify() returns a direction. check() then marks the entry and tests the win,
 * after which currentData is emptied for the next press.
 */
#include "puzzles/choose_sort_find/level_swipe.h"

#include <algorithm>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "core/timer.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"

void registerSwipeDirections(engine::ComponentRegistry& registry) {
    if (registry.enumInfo(typeid(SwipeDirection))) return;
    registry.registerEnum<SwipeDirection>("SwipeDirection", {{"None", SwipeDirection::None},
                                                             {"Up", SwipeDirection::Up},
                                                             {"Down", SwipeDirection::Down},
                                                             {"Left", SwipeDirection::Left},
                                                             {"Right", SwipeDirection::Right}});
}

engine::Vec2 SwipeEx::Direction(SwipeDirection direction) {
    switch (direction) {
        case SwipeDirection::Up: return {0, 1};
        case SwipeDirection::Down: return {0, -1};
        case SwipeDirection::Left: return {-1, 0};
        case SwipeDirection::Right: return {1, 0};
        default: return {0, 0};
    }
}

// A decoy still runs its callbacks and animation; only the mark is withheld. The mark is set
// first, so callbacks already see it.
void LevelSwipe::Data::SetCorrect() {
    if (isCorrectable) IsCorrect = true;
    onClick.invoke();
    if (anim.skeletonAnimation) anim.Play();
}

// The differences are start minus now, so a positive dx is movement to the left. The horizontal
// axis is tested first and wins: from (500, 900) to (440, 1000) dx is 60 and the result is Left,
// although the pointer rose by 100. Exactly 50 is still None.
SwipeDirection LevelSwipe::Classify(engine::Vec2 start, engine::Vec2 now) {
    const float dx = start.x - now.x;
    const float dy = start.y - now.y;
    if (dx > kSwipeThreshold) return SwipeDirection::Left;
    if (dx < -kSwipeThreshold) return SwipeDirection::Right;
    if (dy > kSwipeThreshold) return SwipeDirection::Down;
    if (dy < -kSwipeThreshold) return SwipeDirection::Up;
    return SwipeDirection::None;
}

// Scales each axis on its own: in a 540 x 960 window the pointer at (270, 480) becomes (540, 960),
// so 25 window pixels there make up the threshold of 50.
engine::Vec2 LevelSwipe::pointerReference() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return {0, 0};
    const engine::Vec2 p = input->pointerPosition();
    const engine::Screen& screen = engine::Screen::of(engine());
    return {p.x * kReferenceWidth / static_cast<float>(screen.width()),
            p.y * kReferenceHeight / static_cast<float>(screen.height())};
}

void LevelSwipe::StartSwipe() { deltaSwipe = pointerReference(); }

SwipeDirection LevelSwipe::CheckSwipe() { return Classify(deltaSwipe, pointerReference()); }

void LevelSwipe::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isWin) return;
    if (input->pointerWentDown() && !currentData) {
        const engine::Camera* camera = engine::Camera::main(engine());
        if (!camera) return;
        const engine::Vec2 p = input->pointerPosition();
        const engine::Vec3 world = camera->screenToWorld({p.x, p.y, 0});
        engine::Collider2D* hit = engine::Physics2D::of(engine()).overlapCircle(world.xy(), kTouchRadius);
        if (hit) {
            if (isSequence) {
                // Which collider was hit does not matter here. Past the end of the list nothing is
                // picked, which keeps check() from indexing outside data.
                if (current < static_cast<int>(data.size())) currentData = static_cast<std::size_t>(current);
            } else {
                // A collider that belongs to no entry picks nothing and costs no warning; only a
                // press that hits no collider does.
                auto entry = std::find_if(data.begin(), data.end(),
                                          [&](const Data& d) { return d.item.get() == hit; });
                if (entry != data.end()) currentData = static_cast<std::size_t>(entry - data.begin());
            }
            if (currentData) StartSwipe();
        } else {
            Warning();
        }
        if (!currentData) return;
    } else if (!currentData) {
        return;
    }
    const SwipeDirection direction = CheckSwipe();
    if (direction == SwipeDirection::None) return;
    // Plays for a swipe in any direction, right or wrong, before it is judged.
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().move, 1);
    check(direction);
    currentData.reset();
}

// Needs currentData to be set. A swipe in the wrong direction changes nothing and gives no
// warning.
void LevelSwipe::check(SwipeDirection direction) {
    Data& entry = data[*currentData];
    if (direction == entry.swipeDirection) {
        entry.SetCorrect();
        // Decoys advance the sequence too, although they end in Warning().
        if (isSequence) ++current;
        if (entry.isCorrectable)
            Success();
        else
            Warning();
    }
    auto correct = [](const Data& d) { return d.IsCorrect; };
    const bool holds = isAny ? std::any_of(data.begin(), data.end(), correct)
                             : std::all_of(data.begin(), data.end(), correct);
    if (!holds || isWin) return;
    // Set before the delay, not after it, so update() takes no more swipes and a second win cannot
    // be scheduled.
    isWin = true;
    engine::Ref<LevelSwipe> self(this);
    Timer::DelayedCall(delayWin, [self] {
        LevelSwipe* level = self.get();
        if (!level) return;
        level->winData.InvokeWin();
        level->CompleteLevel();
    });
}
