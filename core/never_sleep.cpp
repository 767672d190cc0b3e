#include "core/never_sleep.h"

#include "platform/engine/application.h"

void NeverSleep::start() {
    engine::application().setSleepTimeout(engine::kSleepTimeoutNeverSleep);
}
