/*
 * Turns the game's measurement calls into trace records and passes the same data to the upload
 * path when one is set. The base class's public logging calls arrive through the protected
 * overrides, which check the name before writing anything, so a rejected record reaches neither
 * destination. The dependency check probes nothing: it reports the status given in the options,
 * either inside the call or through the completion queue.
 */
#include "platform/services/analytics_service.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/main_thread.h"
#include "platform/engine/core/trace.h"
#include "platform/services/event_upload.h"

namespace services {

const char* dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

nlohmann::json parametersToJson(const std::vector<AnalyticsParameter>& parameters) {
    // An explicit object makes an empty list give {} where a default json value would be null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& p : parameters) {
        // The held type survives: integer 3 is written as 3, double 3 as 3.0.
        std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
    }
    return out;
}

std::vector<RecordingAnalyticsService::Record> RecordingAnalyticsService::events(
    const std::string& name) const {
    std::vector<Record> out;
    for (const auto& r : records)
        if (r.kind == Record::Kind::Event && r.name == name) out.push_back(r);
    return out;
}

AnalyticsService::AnalyticsService(AnalyticsServiceOptions options)
    : options_(std::move(options)) {}

AnalyticsService::~AnalyticsService() {
    *alive_ = false;
}

void AnalyticsService::checkDependencies(DependencyCallback done) {
    if (!done) return;
    DependencyStatus status = options_.dependencyResult;
    // Without a queue the callback runs before this call returns, so the caller's state must be
    // ready beforehand.
    if (!options_.completions) {
        done(status);
        return;
    }
    // Captures the flag and a copied status, not this, since the service may be destroyed before
    // the queue runs.
    options_.completions->post([alive = alive_, done = std::move(done), status] {
        // After destruction the callback is silently skipped.
        if (*alive) done(status);
    });
}

void AnalyticsService::flush() {
    if (options_.upload) options_.upload->flush();
}

void AnalyticsService::recordEvent(const std::string& name,
                                   const std::vector<AnalyticsParameter>& parameters) {
    if (name.empty()) {
        engine::logError("analytics: an event without a name was dropped");
        return;
    }
    nlohmann::json params = parametersToJson(parameters);
    engine::traceEvent("analytics", {{"event", name}, {"params", params}});
    // The move must stay after the trace call, which still reads params.
    if (options_.upload) options_.upload->recordEvent("analytics", name, std::move(params));
}

void AnalyticsService::recordUserProperty(const std::string& name, const std::string& value) {
    if (name.empty()) {
        engine::logError("analytics: a user property without a name was dropped");
        return;
    }
    engine::traceEvent("analytics_user_property", {{"name", name}, {"value", value}});
    if (options_.upload) options_.upload->recordUserProperty("analytics", name, value);
}

}  // namespace services
