/*
 * Hands its object to the engine as soon as awake() runs.
 */
#include "core/dont_destroy_on_load_object.h"

#include "platform/engine/core/engine.h"

void DontDestroyOnLoadObject::awake() {
    engine().dontDestroyOnLoad(gameObject());
}
