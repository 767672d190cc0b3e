#pragma once
// Decides when an app-open ad shows: once during the first loading screen
// (from 5 s of game clock on, at most every 0.5 s, until one show succeeds),
// and whenever the application comes back to the foreground, unless another
// full-screen ad or the consent dialog was in front (ResumeFromAds). It
// attaches the app-open provider at start-up.

#include <optional>
#include <vector>

#include "ads/i_custom_app_open_ads.h"
#include "core/tovani_singleton.h"
#include "platform/engine/core/event.h"

namespace Tovani::Ads {

class AppOpenAdManager : public Tovani::Singleton<AppOpenAdManager> {
public:
    bool enableAds = true;
    bool isTestAds = false;
    SupportedAdvertisers typeAdvertiser = SupportedAdvertisers::NetworkA;
    std::vector<AppOpenAdvertiserSettings> appOpenAdvertiserSettings;
    // Another full-screen ad or the consent dialog is up: coming back from it
    // shows no app-open ad.
    bool ResumeFromAds = false;
    bool initialized = false;
    std::optional<AppOpenAdvertiser> advertiser;
    // An app-open ad was shown during the first loading screen.
    bool didShowAoALoadingTime = false;
    // Game clock of the last loading-screen attempt.
    float lastCheck = 0;

    // Called by the SDK start-up once the network is reachable.
    void Initialize();
    ICustomAppOpenAds* GetAppOpenAdvertiser() const;
    bool IsAppOpenAdAvailable();
    void LoadAOAIfNotAvailable();
    bool ShowAppOpenAd(AppOpenAdClosed appOpenAdClosed);
    // Called at every progress report of the first loading screen.
    void ShowAOAIfLoadedInLoadingTime();
    void OnApplicationPause(bool paused);

    std::string typeName() const override { return "AppOpenAdManager"; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::SubscriptionId pauseSubscription_ = 0;
};

}  // namespace Tovani::Ads
