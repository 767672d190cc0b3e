#pragma once
// Sort levels: a memory sequence. A preview shows the row of direction arrows
// and lights them one after another; then the row hides, the direction buttons
// show, and the player taps them in the order shown. Each right tap brings back
// the next arrow of the row; a wrong tap shows the cross, clears the row and
// plays the preview again. The whole row reproduced wins the level.

#include <string>
#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/routine.h"
#include "puzzles/choose_sort_find/animation_win_data.h"
#include "puzzles/choose_sort_find/item_sort_arrow.h"
#include "ui/data_animation.h"

class LevelSort : public LevelBase {
public:
    // Seconds of the preview: before the first arrow lights, per arrow, and
    // with the last one lit before the buttons show.
    static constexpr float kPreviewLead = 1;
    static constexpr float kPreviewStep = 0.5f;
    static constexpr float kPreviewTail = 1;
    // Seconds from the last right tap to the win.
    static constexpr float kWinDelay = 0.75f;

    using WinData = AnimationWinData;

    // The answer row, in the order the player must reproduce it.
    std::vector<engine::Ref<ItemSortArrow>> choose;
    // The buttons the player taps.
    std::vector<engine::Ref<ItemSortArrow>> option;
    // One per row position: entry i is shown while position i is the next to reproduce.
    std::vector<engine::Ref<engine::GameObject>> hints;
    WinData winData;
    bool isWin = false;
    // The player has bought the hint of this level. This level's own flag: the
    // base's flag of that name, which keeps the mistake counter from pointing
    // at the hint button, is left alone.
    bool isShowHint = false;
    // From a wrong tap until the preview it replays has ended.
    bool isPreview = false;
    // World units: the radius of the circle probed under a tap.
    float radiusClick = 0.5f;

    // The first row arrow not yet reproduced, or null when all are.
    ItemSortArrow* GetCurrentNeedSort() const;
    bool CheckAllDone() const;
    // The first row position whose arrow is hidden; 0 when every arrow shows.
    int GetCurrentHint() const;
    // Points the hint at the next row position and shows it, unless a replayed
    // preview is running (its end shows it).
    void ShowHint() override;
    // The preview starts on its own when the level object starts.
    void BeginLevel() override {}

    // Whether the preview (first or replayed) is running now.
    bool previewing() const { return previewing_; }

    std::string typeName() const override { return "LevelSort"; }

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // Logs every row arrow that no button can answer.
    void warnUnanswerableArrows() const;
    void onEndLoading();
    void startPreview();
    engine::Routine Preview();
    void tap();
    bool isButton(const ItemSortArrow* item) const;
    void correctTap(ItemSortArrow& arrow);
    void wrongTap();
    // Hides the cross and the buttons and plays the preview again.
    void afterCross();
    void win();
    void setHintsActive(bool active);
    void setButtonsActive(bool active);
    void setButtonCollidersActive(bool active);
    void setRowActive(bool active);
    void setRowLightsOff();

    UiPressGuard uiPress_;
    engine::RoutineId preview_;
    bool previewing_ = false;
    bool previewStarted_ = false;
    bool listening_ = false;
};
