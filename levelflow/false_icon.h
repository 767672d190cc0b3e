#pragma once
// The wrong-move cross shared by the levels and the level input controller.

#include "platform/engine/core/math.h"

namespace engine {
class SpriteRenderer;
}

// Shows `icon` at `position` (local to its parent), plays the wrong sound and
// a failure haptic, and counts a mistake toward the hint tutorial; the third
// one resets the count and places the hint hand (unless `unlessHinted` and the
// current level has revealed its hint). Ignored, returning false, when `icon`
// is null or already shown: a cross on screen absorbs further wrong moves.
bool ShowWrongCross(engine::SpriteRenderer* icon, engine::Vec3 position, bool unlessHinted);
