#include "levelflow/event_level.h"

#include <exception>

#include "levelflow/level_analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

void send(const char* event, const std::string& level, const char* progress) {
    engine::Engine* e = engine::Engine::current();
    ILevelAnalytics* analytics = e ? e->service<ILevelAnalytics>() : nullptr;
    if (!analytics) return;
    try {
        analytics->LogEvent(event, {{"Level_Index", level}, {"progress", progress}});
    } catch (const std::exception& ex) {
        engine::logError(std::string("EventLevel: ") + event + " failed: " + ex.what());
    } catch (...) {
        engine::logError(std::string("EventLevel: ") + event + " failed");
    }
}

}  // namespace

void EventLevel::SentEventStart(const std::string& level) { send(kEventStart, level, "Start"); }

void EventLevel::SentEventComplete(const std::string& level) {
    send(kEventComplete, level, "Complete");
}
