#pragma once
// Every component type the game's asset files may name.

#include <memory>

#include "platform/engine/render/media_source.h"
#include "platform/engine/assets/registry.h"

namespace app {

// Registers the engine's and the game's components, before the first asset
// load. Registering again replaces the earlier entries. `media` draws the
// text, emoji and picture sprites the files describe; it is held weakly.
void registerGameComponents(engine::ComponentRegistry& registry,
                            std::shared_ptr<engine::MediaSource> media = nullptr);

}  // namespace app
