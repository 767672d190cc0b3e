#pragma once
// The ad provider over the ad-mediation network (our simulated one,
// platform/services/ad_network.h): the facade adds it to its own object and
// drives it through ICustomAds.
//
// It waits for the player's consent answer ("ACCEPT_CONSENT" in the stored
// preferences; absent, the consent dialog is shown and the start waits for it
// to close), starts the network with the app key a second later, puts up a
// bottom banner, keeps an interstitial loaded (a failed load or show is
// retried after 2 s, at most 10 times in a row), holds interstitials back for
// the capping time ("ad_capping_time" of the remote configuration) after each
// close, stops the game clock while a full-screen ad is up, and hands a
// rewarded video's reward back only once it is earned.
//
// The app key is a setting and is never logged.

#include <string>
#include <vector>

#include "ads/base_ads.h"
#include "ads/i_custom_ads.h"
#include "platform/engine/core/event.h"

namespace services {
class AdNetwork;
}

namespace Tovani::Ads {

class CustomMediationAds : public BaseAds, public ICustomAds {
public:
    // Seconds before a failed interstitial is loaded again (game clock).
    static constexpr float reloadTime = 2.0f;
    // The stored consent answer: absent -1, 0 declined, above 0 accepted.
    static constexpr const char* ACCEPT_CONSENT = "ACCEPT_CONSENT";

    // Run the network's integration check at start-up (scene setting).
    bool enableDebugger = false;
    // The app key the network is started with.
    std::string appKey;
    // The test app key (the run setting "adTestAppKey").
    std::string ID_TEST_APP;
    // The network's events of that ad kind are subscribed.
    bool isInitedInterstitial = false;
    bool isInitedRewardVideo = false;

    CustomMediationAds();

    void InitializeAds(const std::vector<AdvertiserSettings>& platformSettings, bool isTestAd,
                       bool enableDebugger, bool enableConsent) override;
    bool IsRewardVideoAvailable() override;
    bool ShowRewardVideo(CompleteMethod complete, const std::string& Placement) override;
    bool IsInterstitialAvailable() override;
    bool ShowInterstitial(InterstitialClosed closed, const std::string& Placement,
                          bool autoDisableLoading) override;
    bool IsBannerAvailable() override { return true; }
    void ShowBanner(BannerPosition position, BannerType bannerType,
                    BannerDisplayResult DisplayResult) override;
    void HideBanner() override;
    std::string ProviderName() const override { return "CustomMediationAds"; }

    void LoadInterstitial();

    std::string typeName() const override { return "CustomMediationAds"; }

protected:
    void awake() override;
    void OnDestroyHook() override;

private:
    services::AdNetwork* network() const;
    engine::Routine WaitForConsentDialog();
    engine::Routine StartSdk(bool consent);
    engine::Routine ShowInterstitialSoon(std::string placement);
    engine::Routine InterstitialCompletion();
    engine::Routine RewardCompletion();
    engine::Routine ReloadInterstitialLater();
    void LoadBanner(BannerPosition position);
    void RetryInterstitial();
    void SetUpInterstitial();
    void SetUpRewarded();
    void OnFocus(bool focus);

    // Remembers a subscription to one of the network's events, undone when
    // the provider goes.
    template <class Event>
    void Keep(Event& event, engine::SubscriptionId id) {
        subscribedTo_ = network();
        unsubscribe_.push_back([&event, id] { event.unsubscribe(id); });
    }

    std::vector<std::function<void()>> unsubscribe_;
    std::vector<std::function<void()>> unsubscribeEngine_;
    services::AdNetwork* subscribedTo_ = nullptr;
    bool starting_ = false;
};

// Makes Advertisements::mediationProvider add this provider.
void useCustomMediationAds();

}  // namespace Tovani::Ads
