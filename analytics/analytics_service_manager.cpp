/*
 * Keeps one registered manager and opens a gate for events once the analytics dependencies check
 * out. awake() registers and calls Init(), whose check sets isLoaded through InitializeService();
 * until then the logging methods drop what they get, and afterwards they pass it to the analytics
 * functions.
 */
#include "analytics/analytics_service_manager.h"

#include "analytics/analytics_events.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/log.h"

namespace {

engine::Ref<AnalyticsServiceManager>& registered() {
    static engine::Ref<AnalyticsServiceManager> instance;
    return instance;
}

}  // namespace

AnalyticsServiceManager* AnalyticsServiceManager::Instance() {
    return registered().get();
}

void AnalyticsServiceManager::awake() {
    AnalyticsServiceManager* first = Instance();
    // The duplicate returns before Init(), so it neither takes over the registration nor starts a
    // second check.
    if (first && first != this) {
        engine().destroy(gameObject());
        return;
    }
    registered().reset(this);
    Init();
}

void AnalyticsServiceManager::onDestroy() {
    // A destroyed duplicate must not clear the first manager's registration.
    if (Instance() == this) registered().reset();
}

void AnalyticsServiceManager::Init() {
    // Init() is public; called directly, it makes this manager the registered one in place of
    // another.
    registered().reset(this);
    engine::log("Start Config");
    services::IAnalyticsService* sdk = analytics::service();
    // Shared by both paths, a missing service and the service's answer, so status and logging stay
    // the same.
    auto checked = [](AnalyticsServiceManager& manager, services::DependencyStatus status) {
        manager.dependencyStatus = status;
        if (status != services::DependencyStatus::Available) {
            engine::logError(std::string("Could not resolve all analytics dependencies: ") +
                             services::dependencyStatusName(status));
            return;
        }
        manager.InitializeService();
        engine::log(std::string("Analytics dependency status: ") +
                    services::dependencyStatusName(status));
    };
    if (!sdk) {
        checked(*this, services::DependencyStatus::UnavailableMissing);
        return;
    }
    // The answer may arrive after this component is gone, so the callback holds a Ref and checks
    // it.
    engine::Ref<AnalyticsServiceManager> self(this);
    sdk->checkDependencies([self, checked](services::DependencyStatus status) {
        if (auto* manager = self.get()) checked(*manager, status);
    });
}

void AnalyticsServiceManager::InitializeService() {
    isLoaded = true;
}

void AnalyticsServiceManager::LogAnalyticsEvent(const std::string& eventName,
                                                const std::string& parameterName, double value) {
    if (!isLoaded) return;
    analytics::logEvent(eventName, {{parameterName, value}});
}

void AnalyticsServiceManager::LogAnalyticsEvent(
    const std::string& eventName, const std::vector<services::AnalyticsParameter>& parameters) {
    // Of the logging methods, just this one reports a drop.
    if (!isLoaded) {
        engine::log("Analytics service is not ready; " + eventName + " is dropped");
        return;
    }
    analytics::logEvent(eventName, parameters);
}

void AnalyticsServiceManager::LogAnalyticsEvent(const std::string& eventName) {
    if (!isLoaded) return;
    analytics::logEvent(eventName);
}

void AnalyticsServiceManager::SetUserProperty(const std::string& propertyName,
                                              const std::string& property) {
    if (!isLoaded) return;
    analytics::setUserProperty(propertyName, property);
}
