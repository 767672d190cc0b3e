/*
 * Looks up the installed services through the current engine on each call and sends through one
 * guard, so a null service means silence and an exception becomes a logged error. install() hands
 * ownership to the engine and keeps just weak pointers for the flush on quit and pause.
 */
#include "analytics/analytics_events.h"

#include <exception>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace analytics {
namespace {

// `send` may throw anything; measurement must never stop the game.
template <class Service, class F>
void guarded(Service* s, const char* kind, const std::string& name, F send) {
    if (!s) return;
    try {
        send(*s);
    } catch (const std::exception& e) {
        engine::logError(std::string("analytics: ") + kind + " " + name + " failed: " + e.what());
    } catch (...) {
        // Thrown values outside std::exception have no what(), so just the kind and name are
        // logged.
        engine::logError(std::string("analytics: ") + kind + " " + name + " failed");
    }
}

}  // namespace

void install(engine::Engine& engine, std::shared_ptr<services::IAnalyticsService> service,
             std::shared_ptr<services::IAttributionService> attribution) {
    // Taken before the moves below empty the arguments. Being weak, they let the flush handlers
    // outlive the services without keeping them alive.
    std::weak_ptr<services::IAnalyticsService> weak = service;
    std::weak_ptr<services::IAttributionService> weakAttribution = attribution;
    engine.setService<services::IAnalyticsService>(std::move(service));
    if (attribution) engine.setService<services::IAttributionService>(std::move(attribution));
    auto flush = [weak, weakAttribution] {
        if (auto s = weak.lock()) s->flush();
        if (auto a = weakAttribution.lock()) a->flush();
    };
    engine.quitting.subscribe(flush);
    // Mobile systems may end a paused app without a quit event, so what is queued goes out at the
    // pause; a resume is ignored.
    engine.pauseChanged.subscribe([flush](bool paused) {
        if (paused) flush();
    });
}

services::IAnalyticsService* service() {
    engine::Engine* e = engine::Engine::current();
    return e ? e->service<services::IAnalyticsService>() : nullptr;
}

services::IAttributionService* attribution() {
    engine::Engine* e = engine::Engine::current();
    return e ? e->service<services::IAttributionService>() : nullptr;
}

void logEvent(const std::string& name,
              const std::vector<services::AnalyticsParameter>& parameters) {
    guarded(service(), "event", name,
            [&](services::IAnalyticsService& s) { s.logEvent(name, parameters); });
}

void setUserProperty(const std::string& name, const std::string& value) {
    guarded(service(), "user property", name,
            [&](services::IAnalyticsService& s) { s.setUserProperty(name, value); });
}

void sendAttributionEvent(const std::string& name, const services::AttributionValues& values) {
    guarded(attribution(), "attribution event", name,
            [&](services::IAttributionService& s) { s.sendEvent(name, values); });
}

}  // namespace analytics
