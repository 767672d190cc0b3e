#pragma once
// An erase level of several pictures erased one after another: only the
// current one can be erased, and each finished picture runs its own callbacks
// before the next one becomes erasable.

#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "puzzles/draw_move_erase/erase.h"
#include "puzzles/draw_move_erase/erase2d.h"
#include "puzzles/draw_move_erase/level_erase.h"
#include "ui/data_animation.h"

class LevelMultiErase : public LevelBase {
public:
    using WinData = EraseWinData;

    // What runs when one picture is done.
    struct CompleteData {
        // Not played by this class.
        std::vector<DataAnimation> data;
        engine::CallbackList completeAction;
    };

    // The pictures, in the order in which they are erased.
    std::vector<engine::Ref<Erase2D>> multiErase2D;
    // Not read.
    engine::Ref<Erase> erase;
    // Erased fraction to reach for each picture.
    float targetRemove = 0;
    // All pictures are done.
    bool isDone = false;
    WinData winData;
    // One entry per picture, same order.
    std::vector<CompleteData> completeDatas;
    // The picture being erased, from 0.
    int currentIndex = 0;

    void BeginLevel() override {}
    // Sets endLevel, runs winData.winAction, then plays winData.data.
    void EndLevel() override;

    std::string typeName() const override { return "LevelMultiErase"; }

protected:
    void awake() override;
    void update() override;

private:
    Erase2D* current() const;
    void skipMissing();
    void finish();

    UiPressGuard uiPress_;
};
