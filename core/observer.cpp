#include "core/observer.h"

#include <algorithm>

std::vector<CallBackObserver>& Observer::topic(const std::string& name) {
    auto& set = dictObserver_[name];
    // A destroyed target must not keep a slot that a new object at its address would match.
    std::erase_if(set, [](const CallBackObserver& c) { return !c.isTargetAlive(); });
    return set;
}

void Observer::AddObserver(const std::string& topicName, CallBackObserver callback) {
    auto& set = topic(topicName);
    if (std::find(set.begin(), set.end(), callback) != set.end()) return;
    set.push_back(std::move(callback));
}

void Observer::RemoveObserver(const std::string& topicName, const CallBackObserver& callback) {
    auto& set = topic(topicName);
    std::erase(set, callback);
}

void Observer::Notify(const std::string& topicName) {
    notify(topicName, std::any());
}

void Observer::notify(const std::string& topicName, const std::any& data) {
    // A copy: callbacks may add or remove observers of this topic.
    const std::vector<CallBackObserver> snapshot = topic(topicName);
    for (const CallBackObserver& callback : snapshot) {
        const auto& now = dictObserver_[topicName];
        if (std::find(now.begin(), now.end(), callback) == now.end()) continue;
        callback(data);
    }
}
