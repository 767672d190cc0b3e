#include "levelflow/event_level.h"

#include "analytics/analytics_events.h"

namespace {

// The analytics call point catches and logs whatever the service throws.
void send(const char* event, const std::string& level, const char* progress) {
    analytics::logEvent(event, {{"Level_Index", level}, {"progress", progress}});
}

}  // namespace

void EventLevel::SentEventStart(const std::string& level) {
    send(kEventStart, level, "Start");
}

void EventLevel::SentEventComplete(const std::string& level) {
    send(kEventComplete, level, "Complete");
}
