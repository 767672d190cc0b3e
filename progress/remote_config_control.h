#pragma once
// The game's own remote configuration: the stage order and bonus-level switch
// (one JSON text under "Vantrel_Config_2_0") and the interstitial capping time.
// The last fetched values are kept in the stored preferences so they apply
// from the next launch even without a network.

#include <functional>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/services/remote_config_service.h"
#include "progress/config_level.h"

class RemoteConfigControl : public engine::Component {
  public:
    static constexpr const char* remoteKey = "Vantrel_Config_2_0";
    static constexpr const char* ad_capping_time_key = "ad_capping_time";

    // The live instance, published when the component wakes; null once it is destroyed.
    static engine::Ref<RemoteConfigControl> instance;

    // The configuration in force.
    ConfigLevel configVersion;
    // Minimum seconds between two interstitials.
    int interstitialCappingTime = 0;
    // A fetch has ended with a usable answer (success, throttled or failed).
    bool fetched = false;
    // InitializeCloudServices() has registered the defaults.
    bool initialized = false;
    // Runs at the end of every fetch completion, on the main thread.
    std::function<void()> OnFetchDone;

    // Once, after the cloud back end is up: registers the configuration in
    // force as the default and starts a fetch. Uses the engine's
    // RemoteConfigService. The stored copy was loaded when the component woke.
    void InitializeCloudServices();
    // Puts the stored copy (or the defaults) in force.
    void LoadData();
    void SaveData();
    void FetchDataAsync();
    // Main thread.
    void FetchComplete(const services::FetchTask& task);
    void RefrectProperties();

    std::string typeName() const override { return "RemoteConfigControl"; }

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    services::RemoteConfigService* service() const;

    // LoadData() has run.
    bool storedLoaded_ = false;
};
