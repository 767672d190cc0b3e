/*
 * Collects actions under a mutex and runs them in batches, swapping the queue out first so that no
 * lock is held while an action runs and an action may itself call post.
 */
#include "platform/engine/core/main_thread.h"

#include <exception>
#include <string>

#include "platform/engine/core/log.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            // Logged here so that the rest of the batch still runs.
            logError(std::string("Main-thread action failed: ") + e.what());
        }
    }
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine
