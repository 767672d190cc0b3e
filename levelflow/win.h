#pragma once
// What the main scene plays when a level is won: the win animations and the
// asset-wired calls run when the win popup opens.

#include <vector>

#include "platform/engine/core/callback_list.h"
#include "ui/data_animation.h"

struct Win {
    // The level manager expects at least one; the first one's object is shown
    // with the win popup and hidden when the next level loads.
    std::vector<DataAnimation> data;
    engine::CallbackList winAction;
};
