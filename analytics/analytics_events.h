#pragma once
// The game's call point into the analytics service installed in the running
// engine. Sending never throws: a failure of the service is logged and play
// goes on. With no engine or no service installed, nothing is sent.

#include <memory>
#include <string>
#include <vector>

#include "platform/services/analytics_service.h"

namespace engine {
class Engine;
}

namespace analytics {

// Makes `service` the engine's analytics service and flushes it when the game
// quits or is paused. The engine keeps it alive.
void install(engine::Engine& engine, std::shared_ptr<services::IAnalyticsService> service);
// The running engine's service, or null; valid for this frame.
services::IAnalyticsService* service();

void logEvent(const std::string& name,
              const std::vector<services::AnalyticsParameter>& parameters = {});
void setUserProperty(const std::string& name, const std::string& value);

}  // namespace analytics
