#pragma once
// What the app-open ad manager asks of its provider, and the settings of one
// platform: the app id and the ad units of the three tiers, tried in order.

#include <functional>
#include <string>

#include "ads/i_custom_ads.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

namespace Tovani::Ads {

struct AppOpenAdvertiserSettings {
    SupportedPlatforms platform = SupportedPlatforms::Android;
    std::string appId;
    std::string ID_TIER_1;
    std::string ID_TIER_2;
    std::string ID_TIER_3;

    AppOpenAdvertiserSettings() = default;
    AppOpenAdvertiserSettings(SupportedPlatforms platform, std::string appId, std::string tier1,
                              std::string tier2, std::string tier3)
        : platform(platform),
          appId(std::move(appId)),
          ID_TIER_1(std::move(tier1)),
          ID_TIER_2(std::move(tier2)),
          ID_TIER_3(std::move(tier3)) {}
};

using AppOpenAdClosed = std::function<void()>;

class ICustomAppOpenAds {
public:
    virtual ~ICustomAppOpenAds() = default;
    virtual void InitializeAds(const AppOpenAdvertiserSettings& settings, bool enableTestAd) = 0;
    virtual bool IsAppOpenAdAvailable() = 0;
    virtual void LoadAppOpenAd(std::function<void()> actionLoadDone) = 0;
    // True when an ad is being shown.
    virtual bool ShowAppOpenAd(AppOpenAdClosed appOpenAdClosed) = 0;
    virtual std::string ProviderName() const = 0;
};

struct AppOpenAdvertiser {
    engine::Ref<engine::Component> advertiserScript;
    AppOpenAdvertiserSettings appOpenAdvertiserSettings;

    AppOpenAdvertiser() = default;
    AppOpenAdvertiser(engine::Component* script, AppOpenAdvertiserSettings settings)
        : advertiserScript(script), appOpenAdvertiserSettings(std::move(settings)) {}

    ICustomAppOpenAds* script() const {
        return dynamic_cast<ICustomAppOpenAds*>(advertiserScript.get());
    }
};

}  // namespace Tovani::Ads
