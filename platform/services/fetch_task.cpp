/*
 * Keeps a task's outcome and its waiting continuations behind one mutex. The first end() fixes the
 * outcome and takes the list; continuations added later run at once.
 */
#include "platform/services/fetch_task.h"

namespace services {

TaskStatus FetchTask::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string FetchTask::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void FetchTask::continueWith(Continuation next) {
    {
        std::lock_guard lock(mutex_);
        if (status_ == TaskStatus::Running) {
            continuations_.push_back(std::move(next));
            return;
        }
    }
    // Called with the lock released, since `next` may call status() or error(), which take the
    // same non-recursive mutex.
    next(*this);
}

void FetchTask::continueWithOnMainThread(engine::MainThreadQueue& queue, Continuation next) {
    continueWith([&queue, next = std::move(next)](const FetchTask& task) {
        // The shared pointer keeps the task alive until the queue runs the action, so the task
        // must be owned by a shared_ptr.
        queue.post([self = task.shared_from_this(), next] { next(*self); });
    });
}

void FetchTask::end(TaskStatus status, std::string error, bool runContinuations) {
    std::vector<Continuation> continuations;
    {
        std::lock_guard lock(mutex_);
        if (status_ != TaskStatus::Running) return;
        status_ = status;
        error_ = std::move(error);
        continuations.swap(continuations_);
    }
    if (!runContinuations) return;
    for (auto& next : continuations) next(*this);
}

}  // namespace services
