#pragma once
// The scene-flow types as asset files name them.

namespace engine {
class ComponentRegistry;
}

// SceneAutoLoad, Init, Loading and BaseScene, and the enum SceneName.
void registerSceneFlowComponents(engine::ComponentRegistry& registry);
