#pragma once
// The task a remote configuration fetch returns: it ends once, as completed,
// faulted or canceled, and then runs its continuations.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/core/main_thread.h"

namespace services {

enum class TaskStatus { Running, Completed, Faulted, Canceled };

class FetchTask : public std::enable_shared_from_this<FetchTask> {
  public:
    using Continuation = std::function<void(const FetchTask&)>;

    TaskStatus status() const;
    // Ended in any way (completed, faulted or canceled).
    bool isDone() const { return status() != TaskStatus::Running; }
    bool isCanceled() const { return status() == TaskStatus::Canceled; }
    bool isFaulted() const { return status() == TaskStatus::Faulted; }
    bool isCompletedSuccessfully() const { return status() == TaskStatus::Completed; }
    // Why a faulted or canceled task ended.
    std::string error() const;

    // Runs `next` when the task ends, on the thread that ends it (the service's
    // task thread); a task that has already ended runs it at once, here.
    void continueWith(Continuation next);
    // Runs `next` on the main thread, through `queue` (which must outlive the task).
    void continueWithOnMainThread(engine::MainThreadQueue& queue, Continuation next);

    // Service use: ends the task and, unless `runContinuations` is false (the
    // service is going away), runs the continuations on this thread.
    void end(TaskStatus status, std::string error, bool runContinuations = true);

  private:
    mutable std::mutex mutex_;
    TaskStatus status_ = TaskStatus::Running;
    std::string error_;
    std::vector<Continuation> continuations_;
};

}  // namespace services
