#pragma once
// Multicast callbacks. Subscribing returns an id used to unsubscribe; add and
// remove are atomic with respect to each other and to a raise running on
// another thread. A raise calls the callbacks that were subscribed when it began.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = long;

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    SubscriptionId subscribe(Callback cb) {
        std::lock_guard lock(mutex_);
        SubscriptionId id = nextId_++;
        callbacks_.emplace_back(id, std::move(cb));
        return id;
    }

    void unsubscribe(SubscriptionId id) {
        std::lock_guard lock(mutex_);
        std::erase_if(callbacks_, [id](const auto& c) { return c.first == id; });
    }

    void invoke(Args... args) const {
        std::vector<std::pair<SubscriptionId, Callback>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = callbacks_;
        }
        for (auto& [id, cb] : snapshot) {
            if (stillSubscribed(id)) cb(args...);
        }
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return callbacks_.size();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        callbacks_.clear();
    }

private:
    bool stillSubscribed(SubscriptionId id) const {
        std::lock_guard lock(mutex_);
        for (auto& c : callbacks_)
            if (c.first == id) return true;
        return false;
    }

    mutable std::mutex mutex_;
    std::vector<std::pair<SubscriptionId, Callback>> callbacks_;
    SubscriptionId nextId_ = 1;
};

}  // namespace engine
