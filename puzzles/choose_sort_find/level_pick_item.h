#pragma once
// Pick-item levels: several things are shown and the player taps the right
// one, or all the right ones. Each tappable thing is correct or a decoy; a
// tap on a decoy, or on empty play area, is a mistake.

#include <memory>
#include <optional>
#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/physics/geometry.h"
#include "puzzles/choose_sort_find/animation_win_data.h"
#include "ui/data_animation.h"

class LevelPickItem : public LevelBase {
public:
    // World units: the radius of the circle probed under a tap.
    static constexpr float kTapRadius = 0.1f;

    // One tappable thing.
    struct Data {
        // It carries its own 2D collider.
        engine::Ref<engine::GameObject> item;
        // False for a decoy.
        bool isCorrectable = true;
        // Played when it is tapped.
        DataAnimation anim;
        // Run each time it is tapped.
        engine::CallbackList onClick;
        // Correct and tapped; never set for a decoy.
        bool IsCorrect = false;

        // Marks a correct thing, runs onClick, plays anim (when it has a skeleton).
        void SetCorrect();
    };
    // What plays when the level is won.
    using WinData = AnimationWinData;

    // The tappable things, in search order.
    std::vector<Data> data;
    // The entry handled during one tap (an index into data); empty between taps.
    std::optional<std::size_t> currentData;
    bool isWin = false;
    WinData winData;
    // The "Star" effect, loaded when the level begins.
    std::shared_ptr<const engine::ObjectTemplate> vfx;
    // The first correct tap wins; otherwise every entry must be correct and tapped.
    bool isAny = false;
    // Taps count only while set.
    bool canChoose = true;

    // Ignores taps for `duration` seconds of real time.
    void SetDelayChoose(float duration);

    // Loads the star effect.
    void BeginLevel() override;

    std::string typeName() const override { return "LevelPickItem"; }

protected:
    void update() override;

private:
    void tap(engine::Vec3 world);
    void winTest();

    UiPressGuard uiPress_;
};
