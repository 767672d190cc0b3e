#pragma once
// The game's gateway to the analytics service: checks at start-up that the
// service can run, then forwards events and user properties while it is
// ready (before that they are dropped, not delayed), and starts the remote
// configuration fetch when the scene asks for it. A singleton of the in-house
// kind: the instance placed in a scene, else one made on first use.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ombrel_common_singleton.h"
#include "platform/services/analytics_service.h"
#include "platform/services/config_value.h"
#include "progress/remote_config_manager.h"

class CloudServicesManager : public Ombrel::Common::Singleton<CloudServicesManager> {
public:
    // Fetch remote configuration once the service is ready (a scene setting).
    bool enableRemoteConfig = false;
    // The service is ready; events are forwarded only while this is set.
    bool isLoaded = false;
    // Result of the last dependency check; Available is the only good value.
    services::DependencyStatus dependencyStatus = services::DependencyStatus::UnavailableOther;
    // Made by Initialize() when missing (and the engine has a remote configuration service).
    std::unique_ptr<RemoteConfigManager> remoteConfigManager;

    // The remote-configuration fetch has succeeded.
    bool IsRemoteConfigReady() const { return isRemoteConfigReady_; }

    // Start-up, once the network is first seen: checks the service's
    // dependencies; on success InitializeService() and the days-played count.
    void Initialize();
    // Marks the service ready and, with enableRemoteConfig, fetches.
    void InitializeService();
    void FetchData(std::function<void()> successCallback);
    bool IsServiceReady() const { return isLoaded; }
    services::ConfigValue GetConfigValue(const std::string& key) const;

    void LogAnalyticsEvent(const std::string& eventName, const std::string& parameterName,
                           double value);
    void LogAnalyticsEvent(const std::string& eventName,
                           const std::vector<services::AnalyticsParameter>& parameters);
    void LogAnalyticsEvent(const std::string& eventName);
    void SetUserProperty(const std::string& propertyName, const std::string& property);

private:
    void OnDependencyChecked(services::DependencyStatus status);
    bool isRemoteConfigReady_ = false;
};
