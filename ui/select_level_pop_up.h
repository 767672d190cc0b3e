#pragma once
// What the HUD hears of the level-select popup: the event raised when a level
// has been chosen there (the HUD removes its tutorial hand on it). The popup
// itself comes with the level select.

#include "platform/engine/core/event.h"

struct SelectLevelPopUp {
    // Raised when a level has been chosen.
    static inline engine::Event<> onSelectLevel;
};
