#include "core/timer_component.h"

#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/reactive/reactive.h"

void TimerComponent::update() {
    const float now = engine().time().unscaledTime();
    std::vector<std::list<DelayedAction>::iterator> due;
    for (auto it = delayedActions_.begin(); it != delayedActions_.end(); ++it)
        if (now >= it->timeToExecute) due.push_back(it);
    for (auto it : due) {
        try {
            if (it->action) it->action();
        } catch (...) {
            // The engine does not catch what an update throws; the failure is
            // reported here and ends this frame's calls.
            delayedActions_.erase(it);
            engine::logError("Timer: delayed call failed: " +
                             engine::describeError(std::current_exception()));
            return;
        }
        delayedActions_.erase(it);
    }
    if (delayedActions_.empty()) setEnabled(false);
}
