#pragma once
// An ad provider for tests: it records every request, holds the reward or the
// close until the test finishes the ad, and can have nothing to show.

#include <string>
#include <vector>

#include "ads/advertisements.h"
#include "ads/i_custom_ads.h"
#include "platform/engine/core/engine.h"

namespace ads_testing {

class FakeAds : public engine::Component, public Tovani::Ads::ICustomAds {
public:
    bool available = true;
    std::vector<std::string> rewarded, interstitials;
    int inits = 0, banners = 0, bannerHides = 0;
    Tovani::Ads::CompleteMethod pendingReward;
    Tovani::Ads::InterstitialClosed pendingClose;
    Tovani::Ads::BannerDisplayResult bannerResult;

    void InitializeAds(const std::vector<Tovani::Ads::AdvertiserSettings>&, bool, bool, bool) override {
        ++inits;
    }
    bool IsRewardVideoAvailable() override { return available; }
    bool ShowRewardVideo(Tovani::Ads::CompleteMethod complete, const std::string& placement) override {
        rewarded.push_back(placement);
        if (!available) return false;
        pendingReward = std::move(complete);
        return true;
    }
    bool IsInterstitialAvailable() override { return available; }
    bool ShowInterstitial(Tovani::Ads::InterstitialClosed closed, const std::string& placement, bool) override {
        interstitials.push_back(placement);
        if (!available) {
            if (closed) closed();
            return false;
        }
        pendingClose = std::move(closed);
        return true;
    }
    bool IsBannerAvailable() override { return available; }
    void ShowBanner(Tovani::Ads::BannerPosition, Tovani::Ads::BannerType,
                    Tovani::Ads::BannerDisplayResult result) override {
        ++banners;
        bannerResult = std::move(result);
    }
    void HideBanner() override { ++bannerHides; }
    std::string ProviderName() const override { return "FakeAds"; }

    // Ends the video being shown, with or without the reward.
    void finishVideo(bool earned) {
        auto complete = std::move(pendingReward);
        pendingReward = nullptr;
        if (complete) complete(earned);
    }
    void closeInterstitial() {
        auto closed = std::move(pendingClose);
        pendingClose = nullptr;
        if (closed) closed();
    }
};

// The ads facade on an object of its own, with ads on or off and, when asked,
// a FakeAds attached as its provider (returned through `provider`).
inline Tovani::Ads::Advertisements& makeFacade(engine::Engine& e, bool enableAds,
                                                FakeAds** provider = nullptr) {
    engine::GameObject& o = e.createObject("Ads");
    o.setActive(false);
    auto* ads = o.addComponent<Tovani::Ads::Advertisements>();
    ads->enableAds = enableAds;
    if (provider) {
        *provider = o.addComponent<FakeAds>();
        ads->advertiser = Tovani::Ads::Advertiser(*provider, Tovani::Ads::SupportedAdvertisers::Mediation, {});
        ads->selectedAdvertiser.reset(*provider);
    }
    o.setActive(true);
    return *ads;
}

}  // namespace ads_testing
