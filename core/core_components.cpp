/*
 * Binds each core type to the name scene files use and gives all four the same switch,
 * engine::Component's setEnabled, so a type added here needs its own "SetEnabled" line.
 */
#include "core/core_components.h"

#include "core/dont_destroy_on_load_object.h"
#include "core/injector.h"
#include "core/never_sleep.h"
#include "core/timer_component.h"

void registerCoreComponents(engine::ComponentRegistry& registry) {
    registry.add<TimerComponent>("TimerComponent").op("SetEnabled", &engine::Component::setEnabled);
    registry.add<InjectItem>("InjectItem").op("SetEnabled", &engine::Component::setEnabled);
    registry.add<DontDestroyOnLoadObject>("DontDestroyOnLoadObject")
        .op("SetEnabled", &engine::Component::setEnabled);
    registry.add<NeverSleep>("NeverSleep").op("SetEnabled", &engine::Component::setEnabled);
}
