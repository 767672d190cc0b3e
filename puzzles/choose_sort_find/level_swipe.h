#pragma once
// Swipe levels: the player touches a thing and flicks it. Each thing has one
// required direction; a swipe that way marks it. One correct swipe wins, or
// every thing must be swiped, optionally in list order. Swipes are measured
// in the reference screen's pixels (1080 x 1920), so a level plays the same
// in any window size and headless.

#include <optional>
#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/physics/collider.h"
#include "puzzles/choose_sort_find/animation_win_data.h"
#include "ui/data_animation.h"

namespace engine {
class ComponentRegistry;
}

enum class SwipeDirection : int { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

// The enum "SwipeDirection" for asset files, under the names above; does
// nothing when the registry has it already (the swipe levels and the swipe
// hand both need it, and either may register first).
void registerSwipeDirections(engine::ComponentRegistry& registry);

struct SwipeEx {
    // The unit vector of a direction; (0, 0) for None.
    static engine::Vec2 Direction(SwipeDirection direction);
};

class LevelSwipe : public LevelBase {
public:
    // Reference-screen pixels a pointer must travel (strictly more) on an axis.
    static constexpr float kSwipeThreshold = 50;
    // World units: the radius of the circle probed under a touch.
    static constexpr float kTouchRadius = 0.1f;
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    // One swipeable thing.
    struct Data {
        engine::Ref<engine::Collider2D> item;
        SwipeDirection swipeDirection = SwipeDirection::None;
        // False for a decoy: swiping it its way is a mistake.
        bool isCorrectable = true;
        DataAnimation anim;
        engine::CallbackList onClick;
        // Correct and swiped its way; never set for a decoy.
        bool IsCorrect = false;

        void SetCorrect();
    };
    using WinData = AnimationWinData;

    std::vector<Data> data;
    // The entry being swiped (an index into data).
    std::optional<std::size_t> currentData;
    bool isWin = false;
    WinData winData;
    // The first correct entry wins; otherwise every entry must be correct.
    bool isAny = false;
    // Entries in list order; any touched collider addresses the next one.
    bool isSequence = false;
    // Sequence mode: the next entry.
    int current = 0;
    // Where the current swipe started, reference pixels.
    engine::Vec2 deltaSwipe{0, 0};

    // Records the pointer's position as the swipe start.
    void StartSwipe();
    // Classifies the movement from the swipe start to the pointer.
    SwipeDirection CheckSwipe();
    // The classification of a movement from `start` to `now` (reference pixels).
    static SwipeDirection Classify(engine::Vec2 start, engine::Vec2 now);

    std::string typeName() const override { return "LevelSwipe"; }

protected:
    void update() override;

private:
    engine::Vec2 pointerReference();
    void check(SwipeDirection direction);

    UiPressGuard uiPress_;
};
