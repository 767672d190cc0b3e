#pragma once
// The two analytics events of the level loop, sent straight to the analytics
// service (not through CloudServicesManager, so they are never held back by
// its readiness). A failing analytics call is logged and play goes on.

#include <string>

#include "analytics/analytics_string_event.h"

class EventLevel {
public:
    static constexpr const char* kEventStart = AnalyticsStringEvent::level_engage;
    static constexpr const char* kEventComplete = AnalyticsStringEvent::level_engage_passed;

    // "level_engage" with "Level_Index" = level, "progress" = "Start".
    static void SentEventStart(const std::string& level);
    // "level_engage_passed" with "Level_Index" = level, "progress" = "Complete".
    static void SentEventComplete(const std::string& level);
};
