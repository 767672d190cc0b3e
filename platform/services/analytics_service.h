#pragma once
// Our analytics service: named events with typed parameters and user
// properties. The real service writes every record to the run's trace, so
// headless runs can check what the game measured, and hands it to the upload
// path (EventUpload): the persisted queue, the background sender and the
// optional local record.
//
// Trace kinds: "analytics" with "event" (text) and "params" (an object whose
// values are text, integer or floating-point numbers), and
// "analytics_user_property" with "name" and "value".
//
// Main thread only.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class MainThreadQueue;
}

namespace services {

class EventUpload;

// The value of a parameter: text, a 64-bit integer, or a double.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParameter {
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) AnalyticsParameter(std::string n, I v)
        : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, bool v) = delete;

    std::string name;
    AnalyticsValue value;
    bool operator==(const AnalyticsParameter&) const = default;
};

// Result of the dependency check; Available is the only good value.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
// "Available", "UnavailableOther" …, as written in logs.
const char* dependencyStatusName(DependencyStatus status);

// The parameters as one JSON object (a later parameter of the same name wins).
nlohmann::json parametersToJson(const std::vector<AnalyticsParameter>& parameters);

// What the game calls.
class IAnalyticsService {
public:
    using DependencyCallback = std::function<void(DependencyStatus)>;
    virtual ~IAnalyticsService() = default;

    // Checks that the service can run; `done` gets the status on the main
    // thread, at once or later as the service says.
    virtual void checkDependencies(DependencyCallback done) = 0;

    void logEvent(const std::string& name) { recordEvent(name, {}); }
    void logEvent(const std::string& name, const std::string& parameterName, double value) {
        recordEvent(name, {{parameterName, value}});
    }
    void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
        recordEvent(name, parameters);
    }
    void setUserProperty(const std::string& name, const std::string& value) {
        recordUserProperty(name, value);
    }
    // Delivers what is waiting, as far as it can without blocking (the game
    // pauses or quits).
    virtual void flush() {}

protected:
    virtual void recordEvent(const std::string& name,
                             const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void recordUserProperty(const std::string& name, const std::string& value) = 0;
};

// Drops everything; its dependency check reports Available at once.
class NullAnalyticsService final : public IAnalyticsService {
public:
    void checkDependencies(DependencyCallback done) override {
        if (done) done(DependencyStatus::Available);
    }

protected:
    void recordEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
    void recordUserProperty(const std::string&, const std::string&) override {}
};

// Keeps every call in memory, for tests of the code that measures.
class RecordingAnalyticsService final : public IAnalyticsService {
public:
    struct Record {
        enum class Kind { Event, UserProperty };
        Kind kind = Kind::Event;
        std::string name;
        std::vector<AnalyticsParameter> parameters;  // events
        std::string value;                           // user properties
    };

    // What the check reports; it completes at once.
    DependencyStatus dependencyResult = DependencyStatus::Available;
    int dependencyChecks = 0;
    std::vector<Record> records;

    void checkDependencies(DependencyCallback done) override {
        ++dependencyChecks;
        if (done) done(dependencyResult);
    }
    std::vector<Record> events(const std::string& name) const;

protected:
    void recordEvent(const std::string& name,
                     const std::vector<AnalyticsParameter>& parameters) override {
        records.push_back({Record::Kind::Event, name, parameters, {}});
    }
    void recordUserProperty(const std::string& name, const std::string& value) override {
        records.push_back({Record::Kind::UserProperty, name, {}, value});
    }
};

struct AnalyticsServiceOptions {
    // Where records go besides the trace; null: the trace only.
    std::shared_ptr<EventUpload> upload;
    // Where dependency checks complete (at the next frame boundary, as an
    // SDK's would); null: at once. Must outlive the service.
    engine::MainThreadQueue* completions = nullptr;
    // What the dependency check reports (Available unless a test says otherwise).
    DependencyStatus dependencyResult = DependencyStatus::Available;
};

// Records go to the trace and to the upload path (source "analytics"). A
// record without a name is dropped with a logged error.
class AnalyticsService final : public IAnalyticsService {
public:
    explicit AnalyticsService(AnalyticsServiceOptions options = {});
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void checkDependencies(DependencyCallback done) override;
    // One delivery attempt of what is queued (the game pauses or quits).
    void flush() override;

    EventUpload* upload() const { return options_.upload.get(); }

protected:
    void recordEvent(const std::string& name,
                     const std::vector<AnalyticsParameter>& parameters) override;
    void recordUserProperty(const std::string& name, const std::string& value) override;

private:
    AnalyticsServiceOptions options_;
    // Tells posted completions whether the service still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
