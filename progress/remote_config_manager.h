#pragma once
// The cloud back end's fetch helper: registers the defaults of the
// monetisation keys, fetches, and reports a successful fetch.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/core/main_thread.h"
#include "platform/services/remote_config_service.h"

class RemoteConfigManager {
  public:
    // `service` and `mainThread` must outlive this manager; a fetch that ends
    // after the manager is gone is ignored.
    // `defaultAppOpenAdUnit` is the build's app-open ad unit, the default of the
    // three "aoa_id_tier_*" keys.
    RemoteConfigManager(services::RemoteConfigService& service, engine::MainThreadQueue& mainThread,
                        std::string defaultAppOpenAdUnit);
    ~RemoteConfigManager();
    RemoteConfigManager(const RemoteConfigManager&) = delete;
    RemoteConfigManager& operator=(const RemoteConfigManager&) = delete;

    void SetupDefaultConfigs();
    // Fetches with a cache age of zero; `callback` runs on the main thread after a success.
    void FetchData(std::function<void()> callback);
    services::ConfigValue GetValues(const std::string& key) const;

    // Runs on the service's task thread when a fetch of FetchData ends. It
    // reads the outcome there and hands the log lines and the success callback
    // to the main thread, in order, so that game code and the trace only ever
    // see the main thread.
    void FetchComplete(const services::FetchTask& task);

  private:
    // Lets a fetch ending on the task thread find out whether the manager is still there.
    struct Guard {
        std::mutex mutex;
        RemoteConfigManager* self = nullptr;
    };
    std::shared_ptr<Guard> guard_;
    // Run after a successful fetch; guarded by guard_->mutex.
    std::function<void()> mFetchSuccessCallback;
    services::RemoteConfigService& service_;
    engine::MainThreadQueue& mainThread_;
    std::string defaultAppOpenAdUnit_;
};
