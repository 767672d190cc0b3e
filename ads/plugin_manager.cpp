/*
 * Runs the analytics dependency check and publishes its result in the static init flag, with a
 * generation counter deciding which answer counts. The load hook triggers it once through Init().
 */
#include "ads/plugin_manager.h"

#include <memory>

#include "analytics/analytics_events.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

void PluginManager::Init() {
    InitCloudServices();
}

void PluginManager::InitCloudServices() {
    init = false;
    // Taken before the service lookup, so every new call outdates earlier checks. With two calls
    // numbered 1 and 2, a late answer to 1 finds the counter at 2 and returns without logging or
    // touching init.
    const std::uint64_t generation = ++checkGeneration_;
    services::IAnalyticsService* sdk = analytics::service();
    if (!sdk) {
        engine::logError(std::string("Could not resolve all analytics dependencies: ") +
                         services::dependencyStatusName(services::DependencyStatus::UnavailableMissing));
        return;
    }
    sdk->checkDependencies([generation](services::DependencyStatus status) {
        if (generation != checkGeneration_) return;
        if (status != services::DependencyStatus::Available) {
            engine::logError(std::string("Could not resolve all analytics dependencies: ") +
                             services::dependencyStatusName(status));
            return;
        }
        engine::log("PluginManager: analytics dependencies are available");
        init = true;
    });
}

void PluginManager::InstallLoadHook(engine::Engine& engine) {
    // The callback needs the id that subscribe() returns only after the callback is built, so both
    // share it through a pointer.
    auto id = std::make_shared<engine::SubscriptionId>(0);
    engine::Engine* e = &engine;
    *id = engine.sceneLoaded.subscribe([e, id](engine::Scene&) {
        e->sceneLoaded.unsubscribe(*id);
        Init();
    });
}
