/*
 * Brings up analytics and remote configuration in order, then serves as the gate for events and
 * user properties. Initialize() builds the configuration manager and asks for the dependency
 * check; a good answer sets isLoaded, starts the fetch if enabled and counts the playing day. The
 * fetch callback marks the configuration ready and raises a message to the game. Events sent
 * before isLoaded is set are dropped, not queued.
 */
#include "analytics/cloud_services_manager.h"

#include "analytics/analytics_events.h"
#include "analytics/analytics_manager.h"
#include "core/game_messages.h"
#include "core/game_utils.h"
#include "platform/engine/core/log.h"
#include "platform/services/remote_config_service.h"
#include "platform/services/service_settings.h"

namespace {

void logDependencyFailure(services::DependencyStatus status) {
    engine::logError(std::string("Could not resolve all analytics dependencies: ") +
                     services::dependencyStatusName(status));
}

}  // namespace

void CloudServicesManager::Initialize() {
    engine::log("Initialize CloudServicesManager");
    // Built once and before the dependency check, whose answer leads to InitializeService(), where
    // it is needed. It is also made when analytics is missing, so configuration values can still
    // be asked for.
    if (!remoteConfigManager) {
        if (auto* remote = engine().service<services::RemoteConfigService>()) {
            auto* settings = engine().service<services::ServiceSettings>();
            remoteConfigManager = std::make_unique<RemoteConfigManager>(
                *remote, engine().mainThread(),
                settings ? settings->defaultAppOpenAdUnit : std::string());
        }
    }
    services::IAnalyticsService* sdk = analytics::service();
    if (!sdk) {
        dependencyStatus = services::DependencyStatus::UnavailableMissing;
        logDependencyFailure(dependencyStatus);
        return;
    }
    // The check may answer after this component is destroyed; the Ref then gives null and the
    // answer is ignored.
    engine::Ref<CloudServicesManager> self(this);
    sdk->checkDependencies([self](services::DependencyStatus status) {
        if (auto* manager = self.get()) manager->OnDependencyChecked(status);
    });
}

void CloudServicesManager::OnDependencyChecked(services::DependencyStatus status) {
    dependencyStatus = status;
    if (status != services::DependencyStatus::Available) {
        // Not ready for the rest of the run: every event is dropped.
        logDependencyFailure(status);
        return;
    }
    // Must precede the day count: that method stores the new count first, and with isLoaded still
    // false its user property would be dropped while the day was already marked as counted.
    InitializeService();
    AnalyticsManager::SetUserPropertyDayPlaying();
    engine::log(std::string("Analytics dependency status: ") +
                services::dependencyStatusName(status));
}

void CloudServicesManager::InitializeService() {
    // Set before the configuration checks, so events flow even when fetching is off or impossible.
    isLoaded = true;
    if (!enableRemoteConfig) return;
    if (!remoteConfigManager) {
        engine::logError("CloudServicesManager: no remote configuration service; nothing is fetched");
        return;
    }
    remoteConfigManager->SetupDefaultConfigs();
    engine::Ref<CloudServicesManager> self(this);
    remoteConfigManager->FetchData([self] {
        CloudServicesManager* manager = self.get();
        if (!manager) return;
        engine::log("Fetch Success");
        // Set before the message goes out, so its handlers find the flag true.
        manager->isRemoteConfigReady_ = true;
        GameMessages::CloudServicesMessage message;
        message.CloudServicesMessageAction = GameMessages::CloudServicesAction::Initialized;
        GameUtils::RaiseMessage(message);
        if (auto* remote = manager->engine().service<services::RemoteConfigService>())
            remote->activate();
    });
}

void CloudServicesManager::FetchData(std::function<void()> successCallback) {
    // Without a configuration manager, successCallback is not called.
    if (remoteConfigManager) remoteConfigManager->FetchData(std::move(successCallback));
}

services::ConfigValue CloudServicesManager::GetConfigValue(const std::string& key) const {
    return remoteConfigManager ? remoteConfigManager->GetValues(key) : services::ConfigValue();
}

void CloudServicesManager::LogAnalyticsEvent(const std::string& eventName,
                                             const std::string& parameterName, double value) {
    if (!isLoaded) return;
    analytics::logEvent(eventName, {{parameterName, value}});
}

void CloudServicesManager::LogAnalyticsEvent(
    const std::string& eventName, const std::vector<services::AnalyticsParameter>& parameters) {
    // The overload with a parameter list logs the drop; the others drop silently.
    if (!isLoaded) {
        engine::log("Analytics service is not ready; " + eventName + " is dropped");
        return;
    }
    analytics::logEvent(eventName, parameters);
}

void CloudServicesManager::LogAnalyticsEvent(const std::string& eventName) {
    if (!isLoaded) return;
    analytics::logEvent(eventName);
}

void CloudServicesManager::SetUserProperty(const std::string& propertyName,
                                           const std::string& property) {
    if (!isLoaded) return;
    analytics::setUserProperty(propertyName, property);
}
