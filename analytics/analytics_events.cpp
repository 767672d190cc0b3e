#include "analytics/analytics_events.h"

#include <exception>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace analytics {
namespace {

// `send` may throw anything; measurement must never stop the game.
template <class F>
void guarded(const std::string& what, F send) {
    services::IAnalyticsService* s = service();
    if (!s) return;
    try {
        send(*s);
    } catch (const std::exception& e) {
        engine::logError("analytics: " + what + " failed: " + e.what());
    } catch (...) {
        engine::logError("analytics: " + what + " failed");
    }
}

}  // namespace

void install(engine::Engine& engine, std::shared_ptr<services::IAnalyticsService> service) {
    std::weak_ptr<services::IAnalyticsService> weak = service;
    engine.setService<services::IAnalyticsService>(std::move(service));
    auto flush = [weak] {
        if (auto s = weak.lock()) s->flush();
    };
    engine.quitting.subscribe(flush);
    engine.pauseChanged.subscribe([flush](bool paused) {
        if (paused) flush();
    });
}

services::IAnalyticsService* service() {
    engine::Engine* e = engine::Engine::current();
    return e ? e->service<services::IAnalyticsService>() : nullptr;
}

void logEvent(const std::string& name,
              const std::vector<services::AnalyticsParameter>& parameters) {
    guarded("event " + name, [&](services::IAnalyticsService& s) { s.logEvent(name, parameters); });
}

void setUserProperty(const std::string& name, const std::string& value) {
    guarded("user property " + name,
            [&](services::IAnalyticsService& s) { s.setUserProperty(name, value); });
}

}  // namespace analytics
