/*
 * Turns a named in-app event into a trace entry and, when an upload path was given, hands the same
 * values on to it.
 */
#include "platform/services/attribution_service.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/services/event_upload.h"

namespace services {

AttributionService::AttributionService(std::shared_ptr<EventUpload> upload)
    : upload_(std::move(upload)) {}

void AttributionService::sendEvent(const std::string& name, const AttributionValues& values) {
    if (name.empty()) {
        engine::logError("attribution: an event without a name was dropped");
        return;
    }
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [key, value] : values) map[key] = value;
    engine::traceEvent("attribution", {{"event", name}, {"values", map}});
    // The map is moved here, after the trace has read it; without an upload path the event ends
    // with the trace.
    if (upload_) upload_->recordEvent("attribution", name, std::move(map));
}

void AttributionService::flush() {
    if (upload_) upload_->flush();
}

}  // namespace services
