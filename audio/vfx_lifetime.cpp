/*
 * Schedules the object's destruction at start when the lifetime is positive.
 */
#include "audio/vfx_lifetime.h"

#include "platform/engine/core/engine.h"

void VfxLifetime::start() {
    if (lifetime > 0) engine().destroy(gameObject(), lifetime);
}
