#pragma once
// Every component type the game's asset files may name.

#include "platform/engine/registry.h"

namespace app {

// Registers the engine's and the game's components; once per process, before
// the first asset load.
void registerGameComponents(engine::ComponentRegistry& registry);

}  // namespace app
