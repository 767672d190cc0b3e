#pragma once
// What the main scene plays when a level is won: the win animations and the
// asset-wired calls run when the win popup opens.

#include <vector>

#include "levelflow/standins/data_animation_standin.h"
#include "platform/engine/callback_list.h"

struct Win {
    // The level manager expects at least one; the first one's object is shown
    // with the win popup and hidden when the next level loads.
    std::vector<standin::DataAnimation> data;
    engine::CallbackList winAction;
};
