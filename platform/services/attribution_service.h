#pragma once
// Our stand-in for the attribution SDK: in-app events with a name and a map
// of text to text. The real one writes each event to the run's trace (kind
// "attribution" with "event" and "values") and hands it to the upload path
// shared with analytics (source "attribution").
//
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace services {

class EventUpload;

// The values of an in-app event, in name order.
using AttributionValues = std::map<std::string, std::string>;

class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void sendEvent(const std::string& name, const AttributionValues& values) = 0;
    // Delivers what is waiting, as far as it can without blocking.
    virtual void flush() {}
};

// Keeps every event in memory, for tests of the code that measures.
class RecordingAttributionService final : public IAttributionService {
public:
    struct Sent {
        std::string name;
        AttributionValues values;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
    void sendEvent(const std::string& name, const AttributionValues& values) override {
        sent.push_back({name, values});
    }
};

class AttributionService final : public IAttributionService {
public:
    // `upload` null: the trace only.
    explicit AttributionService(std::shared_ptr<EventUpload> upload = nullptr);

    // An event without a name is dropped with a logged error.
    void sendEvent(const std::string& name, const AttributionValues& values) override;
    void flush() override;

private:
    std::shared_ptr<EventUpload> upload_;
};

}  // namespace services
