#pragma once
// Work handed to the main thread from other threads (asset workers, web
// requests, SDK callbacks). Posted actions run at the next frame boundary, in
// the order they were posted.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Thread-safe.
    void post(std::function<void()> action);
    // Main thread: runs everything posted so far; actions posted meanwhile wait
    // for the next drain.
    void drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
