#pragma once
// Scene events in the run's trace: kind "scene" with "name" and "action" —
// "loading" when a load is asked for, "activated" when a scene opens,
// "unloaded" when one goes.
//
// The engine raises activations and unloads itself; a load request is seen
// only by whoever makes it, so the game starts its loads through
// loadSceneTraced().

#include <memory>
#include <string>

#include "platform/engine/scene/scene_manager.h"

namespace engine {
class Engine;
}

// Writes "activated" and "unloaded" events for the rest of the engine's run;
// a second call in the same run does nothing.
void installSceneTrace(engine::Engine& engine);

// Writes the "loading" event, then starts the load.
std::shared_ptr<engine::SceneOperation> loadSceneTraced(
    engine::SceneManager& scenes, const std::string& name,
    engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
std::shared_ptr<engine::SceneOperation> loadSceneTraced(
    engine::SceneManager& scenes, int buildIndex,
    engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
