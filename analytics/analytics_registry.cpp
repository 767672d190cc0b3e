/*
 * Connects the component names used in scene files to their classes and exposes one setting of
 * each by name, so these strings must match the scene data.
 */
#include "analytics/analytics_registry.h"

#include "analytics/analytics_service_manager.h"
#include "analytics/cloud_services_manager.h"
#include "platform/engine/assets/registry.h"

void registerAnalyticsComponents(engine::ComponentRegistry& registry) {
    registry.add<CloudServicesManager>("CloudServicesManager")
        .field("enableRemoteConfig", &CloudServicesManager::enableRemoteConfig);
    registry.add<AnalyticsServiceManager>("AnalyticsServiceManager")
        .field("enableConfig", &AnalyticsServiceManager::enableConfig);
}
