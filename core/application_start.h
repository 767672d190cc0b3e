#pragma once
// The start-up hook. The application calls OnStartBeforeSceneLoad() once per
// launch, after making the engine and before opening the first scene.

namespace engine {
class Scene;
}

class ApplicationStart {
public:
    static void OnStartBeforeSceneLoad();
    // Registers MessageRouter as a singleton service and subscribes to scene
    // unloads: each one empties the bus and resets the service registry.
    static void RegisterSceneEvent();

private:
    static void OnSceneUnloaded(engine::Scene& scene);
};
