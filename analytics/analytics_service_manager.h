#pragma once
// A second, scene-placed gateway to the analytics service with the same
// logging operations as CloudServicesManager and no fetch. The first one
// created registers itself as Instance(); any later one destroys its own
// object. Nothing in the game calls it.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/services/analytics_service.h"

class AnalyticsServiceManager : public engine::Component {
public:
    // The registered manager, or null.
    static AnalyticsServiceManager* Instance();

    bool enableConfig = false;  // a scene setting; nothing reads it
    bool isLoaded = false;
    services::DependencyStatus dependencyStatus = services::DependencyStatus::UnavailableOther;
    bool IsRemoteConfigReady() const { return isRemoteConfigReady_; }

    void Init();
    void InitializeService();
    // Does nothing: this manager fetches no configuration.
    void FetchData(std::function<void()>) {}
    bool IsServiceReady() const { return isLoaded; }

    void LogAnalyticsEvent(const std::string& eventName, const std::string& parameterName,
                           double value);
    void LogAnalyticsEvent(const std::string& eventName,
                           const std::vector<services::AnalyticsParameter>& parameters);
    void LogAnalyticsEvent(const std::string& eventName);
    void SetUserProperty(const std::string& propertyName, const std::string& property);

protected:
    void awake() override;
    void onDestroy() override;

private:
    bool isRemoteConfigReady_ = false;
};
