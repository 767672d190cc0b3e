/*
 * Holds the steps shared by ad providers: logging of results under the object's name, the notice
 * for a missing ad, and teardown, where a derived provider adds its own part through
 * OnDestroyHook().
 */
#include "ads/base_ads.h"

#include "ads/ads_not_available.h"
#include "platform/engine/core/log.h"

namespace Tovani::Ads {

void BaseAds::ShowMessage(const std::string&) {
    if (AdsNotAvailable* notice = AdsNotAvailable::Instance()) notice->Show();
}

void BaseAds::OnInterstitialAvailable() {
    engine::log(gameObject().name() + "OnInterstitialAvailable()");
}

void BaseAds::OnInterstitialFailedToShow(const std::string& err) {
    engine::log(gameObject().name() + "LogEventInterstitialFailToShow() - " + err);
}

void BaseAds::OnRewardVideoAvailable() {
    engine::log(gameObject().name() + "OnRewardVideoAvailable()");
}

void BaseAds::OnRewardVideoFailedToShow(const std::string& err) {
    engine::log(gameObject().name() + "LogEventRewardVideoFailToShow() - " + err);
}

void BaseAds::OnRewardVideoCompleted() {
    engine::log(gameObject().name() + "LogEventRewardAdComplete()");
}

// The delayed show is stopped before the hook runs, so it cannot start an ad while the provider
// takes itself down.
void BaseAds::onDestroy() {
    if (obInter) stopRoutine(obInter);
    obInter = {};
    OnDestroyHook();
}

}  // namespace Tovani::Ads
