#pragma once
// What every ad provider keeps: whether its SDK has started, the caller's
// callbacks of the ad being shown, the interstitial retry count and the
// earliest time of the next interstitial, and the small helpers that report
// availability and failures.

#include <string>

#include "ads/i_custom_ads.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace Tovani::Ads {

class BaseAds : public engine::Component {
public:
    // The SDK has been started.
    bool initialized = false;
    // Pending banner result, cleared after use.
    BannerDisplayResult DisplayResult;
    // The caller's closed callback of the interstitial being shown.
    InterstitialClosed OnInterstitialClosed;
    // The caller's completion of the rewarded video being shown.
    CompleteMethod OnRewardVideoCompleteMethod;
    // Ad-unit settings; the mediation provider does not use them.
    std::string bannerId, interstitialId, rewardedVideoId;
    BannerPosition bannerPosition = BannerPosition::BOTTOM;
    BannerType bannerType = BannerType::SmartBanner;
    // Consecutive interstitial load or show failures retried so far.
    int currentRetryInterstitial = 0;
    int currentRetryRewardedVideo = 0;
    // Hide the loading notice when the interstitial completes.
    bool autoDisableLoadingInter = false;
    // Game-clock seconds before which no interstitial shows; 0 at start-up.
    float interstitialReadyTime = 0;
    // The pending delayed show of an interstitial (empty: none).
    engine::RoutineId obInter{};
    int maxRetryCount = 10;

    virtual void OnDestroyHook() {}

    // Shows the ads-not-available notice (the text is not shown).
    void ShowMessage(const std::string& msg);
    void OnInterstitialAvailable();
    void OnInterstitialFailedToShow(const std::string& err);
    void OnRewardVideoAvailable();
    void OnRewardVideoFailedToShow(const std::string& err);
    void OnRewardVideoCompleted();

protected:
    void onDestroy() override;
};

}  // namespace Tovani::Ads
