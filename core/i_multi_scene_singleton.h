#pragma once
// A registry singleton that survives the scene-unload reset of ServiceFactory.

#include "platform/engine/core/routine.h"

class IMultiSceneSingleton {
public:
    virtual ~IMultiSceneSingleton() = default;
    // Work to do when a new scene has loaded, as a frame-stepped routine.
    virtual engine::Routine HandleNewSceneLoaded() = 0;
};
