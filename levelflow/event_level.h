#pragma once
// The two analytics events of the level loop. A failing analytics call is
// logged and play goes on.

#include <string>

class EventLevel {
public:
    static constexpr const char* kEventStart = "level_engage";
    static constexpr const char* kEventComplete = "level_engage_passed";

    // "level_engage" with "Level_Index" = level, "progress" = "Start".
    static void SentEventStart(const std::string& level);
    // "level_engage_passed" with "Level_Index" = level, "progress" = "Complete".
    static void SentEventComplete(const std::string& level);
};
