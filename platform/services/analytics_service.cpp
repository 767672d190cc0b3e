#include "platform/services/analytics_service.h"

#include <chrono>
#include <system_error>

#include "platform/engine/core/log.h"
#include "platform/engine/core/main_thread.h"
#include "platform/engine/core/trace.h"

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
    return "UnavailableOther";
}

nlohmann::json parametersToJson(const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& p : parameters) {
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

AnalyticsService::AnalyticsService(AnalyticsServiceOptions options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) return;
    file_ = options_.dataDir / options_.fileName;
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) {
        fail("cannot create the folder " + options_.dataDir.string() + ": " + ec.message());
        return;
    }
    ensureOpen();
}

AnalyticsService::~AnalyticsService() {
    *alive_ = false;
    flush();
}

void AnalyticsService::checkDependencies(DependencyCallback done) {
    if (!done) return;
    DependencyStatus status = options_.dependencyResult;
    if (!options_.completions) {
        done(status);
        return;
    }
    options_.completions->post([alive = alive_, done = std::move(done), status] {
        if (*alive) done(status);
    });
}

void AnalyticsService::flush() {
    if (!out_.is_open()) return;
    out_.flush();
    if (!out_) fail("cannot write " + file_.string());
}

void AnalyticsService::recordEvent(const std::string& name,
                                   const std::vector<AnalyticsParameter>& parameters) {
    if (name.empty()) {
        engine::logError("analytics: an event without a name was dropped");
        return;
    }
    nlohmann::json params = parametersToJson(parameters);
    engine::traceEvent("analytics", {{"event", name}, {"params", params}});
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time_ms"] = nowMs();
    line["type"] = "event";
    line["event"] = name;
    line["params"] = params;
    append(line);
}

void AnalyticsService::recordUserProperty(const std::string& name, const std::string& value) {
    if (name.empty()) {
        engine::logError("analytics: a user property without a name was dropped");
        return;
    }
    engine::traceEvent("analytics_user_property", {{"name", name}, {"value", value}});
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time_ms"] = nowMs();
    line["type"] = "user_property";
    line["name"] = name;
    line["value"] = value;
    append(line);
}

void AnalyticsService::append(const nlohmann::ordered_json& line) {
    if (file_.empty() || !ensureOpen()) return;
    // Text from the game may hold broken UTF-8; it must not stop the line.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Each line goes out whole at once: a crash then loses no buffered events,
    // and a full disk is noticed at the line that did not fit.
    out_.flush();
    if (!out_) {
        fail("cannot write " + file_.string());
        return;
    }
    failed_ = false;
}

bool AnalyticsService::ensureOpen() {
    if (out_.is_open() && out_) return true;
    // A stream that failed stays failed: start over on the same file.
    out_.close();
    out_.clear();
    out_.open(file_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_) {
        fail("cannot open " + file_.string());
        out_.close();
        return false;
    }
    return true;
}

void AnalyticsService::fail(const std::string& what) {
    // One error per outage, not one per event.
    if (!failed_) engine::logError("analytics: " + what + "; records are dropped");
    failed_ = true;
}

std::int64_t AnalyticsService::nowMs() const {
    if (options_.clockMs) return options_.clockMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace services
