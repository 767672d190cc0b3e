#pragma once
// The one entry point through which the game asks for ads: interstitials at
// fixed points of the level loop, rewarded videos that buy hints and skips,
// and the bottom banner. It forwards each request to the attached provider,
// reports it to analytics and keeps the banner state.
//
// With enableAds off every request is answered at once: a rewarded video
// grants its reward, an interstitial reports itself closed, and nothing is
// sent to analytics. With ads on but no provider attached, an interstitial
// reports itself closed at once, a rewarded video shows the ads-not-available
// notice and grants nothing, and a banner request logs "No Banners Available".
//
// Every interstitial and rewarded request writes a trace event of kind "ad"
// ("action" interstitial or rewarded, "placement"). The facade is also the
// engine's BannerAds service for the loading screens (each banner request
// there writes an "ad" event with "action" banner).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/advertiser.h"
#include "ads/i_custom_ads.h"
#include "core/tovani_singleton.h"
#include "platform/engine/core/handle.h"

namespace Tovani::Ads {

class Advertisements : public Tovani::Singleton<Advertisements> {
public:
    // Stored int: 0 or absent, the consent question may be asked; 1, not any more.
    static constexpr const char* CAN_SHOW_CONSENT = "CAN_SHOW_CONSENT";

    // Set by the first Initialize() that runs with ads on.
    bool initialized = false;
    // Master switch (scene setting; the run setting "enableAds" overrides it).
    bool enableAds = true;
    // Scene settings passed on to the provider.
    bool isTestAds = false;
    bool enableConsentFlow = false;
    bool enableDebugger = false;
    // Which provider Initialize() attaches.
    SupportedAdvertisers typeAdvertiser = SupportedAdvertisers::Mediation;
    // Provider entries with their per-platform settings (scene setting).
    std::vector<Advertiser> advertisers;
    // The entry in use, built when a provider is attached.
    std::optional<Advertiser> advertiser;
    // The provider in use (an ICustomAds component), or none.
    engine::Ref<engine::Component> selectedAdvertiser;
    // The last banner result was a success.
    bool isBannerOnScreen = false;
    // The game asked to hide banners: stops the banner retry.
    bool hideBanners = false;

    // Adds the mediation provider to the facade's object; empty until that
    // provider is part of the build, and then no provider is attached.
    static inline std::function<engine::Component*(Advertisements&)> mediationProvider;

    // Called by the SDK start-up once the network is reachable; runs once with ads on.
    void Initialize();
    void ContinueInitialization();

    // `closed` always runs: when the ad closes, or at once when none is shown.
    void ShowInterstitial(InterstitialClosed closed, const std::string& Placement,
                          bool autoDisableLoading);
    bool IsInterstitialAvailable();
    // `complete(true)` only when the reward is earned (at once with ads off);
    // true when a video is being shown.
    bool ShowRewardedVideo(CompleteMethod complete, const std::string& Placement);
    bool IsRewardVideoAvailable();

    void ShowBanner(BannerPosition position, BannerType bannerType);
    void ShowBannerIfAvailable();
    void LoadBanner(BannerPosition position, BannerType bannerType);
    // A provider's banner result; a failure retries until HideBanner().
    void BannerDisplayedResult(bool succesfullyDisplayed, BannerPosition position,
                               BannerType bannerType);
    void HideBanner();
    bool IsBannerOnScreen() const { return isBannerOnScreen; }

    ICustomAds* GetInterstitialAdvertiser() const;
    ICustomAds* GetRewardedVideoAdvertiser() const;
    ICustomAds* GetBannerAdvertiser() const;

    // Stored under CAN_SHOW_CONSENT; writing flushes the store.
    static bool CanShowConsent();
    static void SetCanShowConsent(bool value);

    // Attaches the stand-in provider (labelled panels) to the facade's object.
    void AttachStandIn();

    std::string typeName() const override { return "Advertisements"; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // The attached provider, or null (also once its component is gone).
    ICustomAds* provider() const;
    void attach(engine::Component* component, SupportedAdvertisers kind,
                std::vector<AdvertiserSettings> settings);
    engine::Routine WaitForConsent(std::function<void()> continuation);
};

}  // namespace Tovani::Ads
