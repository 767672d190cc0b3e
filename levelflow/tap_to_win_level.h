#pragma once
// A placeholder level: solved by tapping its object (the collider on the
// level's root), so the loop can be played before the real puzzles exist.

#include "levelflow/level_base.h"
#include "platform/engine/input/pointer_dispatch.h"
#include "platform/engine/core/routine.h"

class TapToWinLevel : public LevelBase, public engine::PointerHandler {
public:
    // Taps on the object while the level runs.
    int taps = 0;

    void onMouseDown() override;

    std::string typeName() const override { return "TapToWinLevel"; }

private:
    engine::Routine WinAfterDelay();
};
