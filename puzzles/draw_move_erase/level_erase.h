#pragma once
// Erase levels: a picture (or, in the multi mode, several at once) must be
// erased past a threshold. The input controller runs the level only while
// the eraser tool is dragged and for two frame times after the lift, so the
// verdict comes in the frames right after a release.

#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "puzzles/draw_move_erase/erase.h"
#include "puzzles/draw_move_erase/erase2d.h"
#include "ui/data_animation.h"

namespace engine {
class Input;
}

// What an erase level plays when it ends.
struct EraseWinData {
    std::vector<DataAnimation> data;
    engine::CallbackList winAction;
    // winAction, then every animation of data in order.
    void Invoke() const;
};

class LevelErase : public LevelBase {
public:
    using WinData = EraseWinData;

    // Several pictures (multiErase2D) are erased together instead of one.
    bool isMulti = false;
    // The picture of the single mode.
    engine::Ref<Erase2D> erase2D;
    // The pictures of the multi mode.
    std::vector<engine::Ref<Erase2D>> multiErase2D;
    // A mesh eraser, consulted in the single mode after erase2D.
    engine::Ref<Erase> erase;
    // Erased fraction (0..1, as Erase2D::Check measures it) to pass.
    float targetRemove = 0;
    // The verdict has been reached; processing stops.
    bool isDone = false;
    WinData winData;

    void BeginLevel() override {}
    // Sets endLevel, runs winData.winAction, then plays winData.data.
    void EndLevel() override;

    std::string typeName() const override { return "LevelErase"; }

protected:
    void update() override;

private:
    void updateMulti(const engine::Input& input);
    void updateSingle(const engine::Input& input);

    UiPressGuard uiPress_;
};

// A false move of the mesh eraser: one per release. The stored counter opens
// the hint hand at the third, whether or not the hint was revealed.
void CountEraseFalseMove();
