#pragma once
// The ad provider that stands in for an ad network until the mediation
// provider is part of the build: where a network would play an ad, it shows a
// closable panel labelled "Rewarded video" or "Interstitial" with the
// placement, so that the flow can be seen and played through. Closing a
// rewarded panel (its button or the back key) earns the reward; a rewarded
// request while a panel is up shows the ads-not-available notice.
//
// It keeps the interstitial capping of a real provider: the first
// interstitial can show at once, each later one only "ad_capping_time"
// seconds (remote configuration) after the previous one closed. An
// interstitial comes 0.5 s after its request, under the loading overlay.
// From an interstitial's request, and while a panel is up, the game's time
// scale is 0; the log says "StandInAds: the game is paused for the ad" and,
// when the panel closes, "StandInAds: the game goes on".

#include <string>

#include "ads/i_custom_ads.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

class BackObj;

class StandInAds : public engine::Component, public Tovani::Ads::ICustomAds {
public:
    // Resource paths of the two panels (the test-ad template, titled by kind).
    std::string rewardedPanel = "UI/Ads/Test Ad";
    std::string interstitialPanel = "UI/Ads/Test Ad";
    // Seconds between an interstitial request and its panel.
    static constexpr float kInterstitialDelay = 0.5f;

    void InitializeAds(const std::vector<Tovani::Ads::AdvertiserSettings>& PlatformSettings,
                       bool enableTestAd, bool enableDebugger, bool enableConsent) override;
    bool IsRewardVideoAvailable() override;
    bool ShowRewardVideo(Tovani::Ads::CompleteMethod complete, const std::string& Placement) override;
    bool IsInterstitialAvailable() override;
    bool ShowInterstitial(Tovani::Ads::InterstitialClosed closed, const std::string& Placement,
                          bool autoDisableLoading) override;
    bool IsBannerAvailable() override { return false; }
    // There is no room for a banner under the game's portrait layout: none is shown.
    void ShowBanner(Tovani::Ads::BannerPosition, Tovani::Ads::BannerType,
                    Tovani::Ads::BannerDisplayResult) override {}
    void HideBanner() override {}
    std::string ProviderName() const override { return "StandInAds"; }

    // A panel is on screen (or an interstitial is on its way).
    bool isShowing() const { return showing_; }

    std::string typeName() const override { return "StandInAds"; }

private:
    // The panel made from `path` (kept in `held`, named `title`), labelled with `placement`.
    BackObj* panel(const std::string& path, engine::Ref<BackObj>& held, const std::string& title,
                   const std::string& placement);
    void pause();
    void open(BackObj& panel);
    void closed();

    engine::Ref<BackObj> rewarded_;
    engine::Ref<BackObj> interstitial_;
    bool showing_ = false;
    bool paused_ = false;
    // Unscaled seconds before which no interstitial shows.
    double readyTime_ = 0;
};
