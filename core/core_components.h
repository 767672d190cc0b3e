#pragma once
// Makes the core components usable from scene files: TimerComponent,
// InjectItem, DontDestroyOnLoadObject and NeverSleep, under their class names.
// None has authored fields; each has the "SetEnabled" (bool) operation. Game
// types that derive from InjectItem register with .base<InjectItem>().

#include "platform/engine/assets/registry.h"

// Call at start-up, before the first load.
void registerCoreComponents(engine::ComponentRegistry& registry);
