#pragma once
// What a pick-item, swipe or sort level plays when it is won: one animation,
// then a callback list. Each of those level classes names it `WinData`; asset
// files give it as the level's "winData" object.

#include "platform/engine/core/callback_list.h"
#include "ui/data_animation.h"

struct AnimationWinData {
    DataAnimation dataAnimation;
    engine::CallbackList winAction;
    // dataAnimation, then winAction.
    void InvokeWin() const;
};
