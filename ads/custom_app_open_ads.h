#pragma once
// The app-open ad provider over the app-open network (our simulated one,
// platform/services/ad_network.h). It loads an ad through up to three ad units
// tried in order (tiers): a failure moves to the next tier at once, and after
// the third fails the tier goes back to 1 and loading stops until asked again.
// An ad is kept for at most 4 hours (UTC), shown once, and a new one is loaded
// after each show. A dismissed ad is announced on the message bus
// (AppOpenAdMessage, CLOSED).
//
// The clock of the 4 hours is the engine's Calendar service (UTC); tests give
// it a clock of their own.

#include <chrono>
#include <memory>
#include <string>

#include "ads/i_custom_app_open_ads.h"
#include "platform/engine/core/object.h"

namespace services {
class AppOpenAd;
}

namespace Tovani::Ads {

class BaseAppOpenAds : public engine::Component {
public:
    std::string appId, ID_TIER_1, ID_TIER_2, ID_TIER_3;
    // The network's test ad unit (the run setting "appOpenTestAdUnit").
    std::string ID_TEST;
    bool isShowingAd = false;
    // The tier to load next: 1, 2 or 3.
    int tierIndex = 1;
    bool enableTestAd = false;
    // An ad has been loaded at least once.
    bool initialized = false;
    AppOpenAdClosed appOpenAdClosed;
};

class CustomAppOpenAds : public BaseAppOpenAds, public ICustomAppOpenAds {
public:
    // How long a loaded ad may be shown.
    static constexpr std::chrono::hours kValidity{4};

    std::shared_ptr<services::AppOpenAd> ad;
    // UTC time of the last successful load.
    std::chrono::system_clock::time_point loadTime{};

    void InitializeAds(const AppOpenAdvertiserSettings& settings, bool enableTestAd) override;
    bool IsAppOpenAdAvailable() override;
    void LoadAppOpenAd(std::function<void()> actionLoadDone) override;
    bool ShowAppOpenAd(AppOpenAdClosed appOpenAdClosed) override;
    std::string ProviderName() const override { return "CustomAppOpenAds"; }

    // The ad unit of the tier to load next.
    std::string CurrentAdUnit() const;

    std::string typeName() const override { return "CustomAppOpenAds"; }

private:
    std::chrono::system_clock::time_point utcNow() const;
};

}  // namespace Tovani::Ads
