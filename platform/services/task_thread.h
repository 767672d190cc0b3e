#pragma once
// One background thread that runs posted actions in order: the thread on which
// a service finishes its asynchronous tasks and runs their continuations.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace services {

class TaskThread {
  public:
    TaskThread();
    // Stops the thread (see stop()).
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Thread-safe. Actions posted after stop() are dropped.
    void post(std::function<void()> action);
    // Lets the action now running finish, drops the rest and joins the thread.
    // Must not be called from the task thread itself.
    void stop();
    // True when called from the task thread.
    bool isCurrent() const;

  private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace services
