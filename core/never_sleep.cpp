/*
 * Sets the application's sleep timeout once, when the component starts.
 */
#include "core/never_sleep.h"

#include "platform/engine/core/application.h"

void NeverSleep::start() {
    engine::application().setSleepTimeout(engine::kSleepTimeoutNeverSleep);
}
