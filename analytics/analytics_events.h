#pragma once
// The game's call point into the analytics service and the attribution SDK
// installed in the running engine. Sending never throws: a failure of the
// service is logged and play goes on. With no engine or no service installed,
// nothing is sent.

#include <memory>
#include <string>
#include <vector>

#include "platform/services/analytics_service.h"
#include "platform/services/attribution_service.h"

namespace engine {
class Engine;
}

namespace analytics {

// Makes `service` (and `attribution`, when given) the engine's analytics
// service and attribution SDK, and flushes them when the game quits or is
// paused. The engine keeps them alive.
void install(engine::Engine& engine, std::shared_ptr<services::IAnalyticsService> service,
             std::shared_ptr<services::IAttributionService> attribution = nullptr);
// The running engine's services, or null; valid for this frame.
services::IAnalyticsService* service();
services::IAttributionService* attribution();

void logEvent(const std::string& name,
              const std::vector<services::AnalyticsParameter>& parameters = {});
void setUserProperty(const std::string& name, const std::string& value);
// An in-app event of the attribution SDK.
void sendAttributionEvent(const std::string& name, const services::AttributionValues& values = {});

}  // namespace analytics
