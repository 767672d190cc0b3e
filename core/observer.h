#pragma once
// The string-topic notifier: callbacks per topic, each taking one argument of
// any type (empty for a plain Notify). Adding a callback twice keeps one entry.
// Callbacks run in the order they were added; one removed during a Notify is
// not called after its removal. Main thread only.

#include <any>
#include <map>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "core/singleton.h"

using CallBackObserver = Delegate<std::any>;

class Observer : public Singleton<Observer> {
public:
    void AddObserver(const std::string& topicName, CallBackObserver callback);
    void RemoveObserver(const std::string& topicName, const CallBackObserver& callback);
    // Calls every callback of the topic with an empty argument.
    void Notify(const std::string& topicName);
    // Calls every callback of the topic with `data`.
    template <class OData>
    void Notify(const std::string& topicName, const OData& data) {
        notify(topicName, std::any(data));
    }

    // Topic -> callbacks. A topic that was ever used has an entry, possibly empty.
    const std::map<std::string, std::vector<CallBackObserver>>& dictObserver() const {
        return dictObserver_;
    }

private:
    std::vector<CallBackObserver>& topic(const std::string& name);
    void notify(const std::string& topicName, const std::any& data);

    std::map<std::string, std::vector<CallBackObserver>> dictObserver_;
};
