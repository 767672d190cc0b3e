/*
 * Runs posted actions one at a time on a single worker. Callers append to a queue under the mutex
 * and the worker takes from its front, so actions run in the order they were queued.
 */
#include "platform/services/task_thread.h"

#include <cstdio>
#include <exception>

namespace services {

// The thread member is declared last, so the mutex, the queue and the flag exist before run() can
// touch them.
TaskThread::TaskThread() : thread_([this] { run(); }) {}

TaskThread::~TaskThread() {
    stop();
}

void TaskThread::post(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(action));
    }
    wake_.notify_one();
}

void TaskThread::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (thread_.joinable()) thread_.join();
}

bool TaskThread::isCurrent() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void TaskThread::run() {
    for (;;) {
        // Moved out of the queue and run after the lock is released, so an action may itself post.
        std::function<void()> action;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            action = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            action();
        } catch (const std::exception& e) {
            // Not through the game log: its sinks (the trace) belong to the main thread.
            std::fprintf(stderr, "Task thread action failed: %s\n", e.what());
        }
    }
}

}  // namespace services
