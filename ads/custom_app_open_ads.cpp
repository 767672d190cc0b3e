/*
 * Loads, holds and shows one app-open ad at a time. InitializeAds() copies the ad units and starts
 * the network, whose start callback asks for the first ad; a successful load stores the ad with
 * its time, and ShowAppOpenAd() hangs handlers on it and shows it. A dismissal or a failed
 * presentation drops the ad and loads the next. Handlers that touch the component reach it through
 * a Ref, since they can run after it is gone.
 */
#include "ads/custom_app_open_ads.h"

#include "ads/ad_settings.h"
#include "analytics/analytics_manager.h"
#include "core/game_messages.h"
#include "core/game_utils.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/services/ad_network.h"

namespace Tovani::Ads {

// The load time and the age check both read this clock, so a clock service put in its place
// governs both.
std::chrono::system_clock::time_point CustomAppOpenAds::utcNow() const {
    if (auto* clock = engine().service<services::UtcClock>()) return clock->now();
    return std::chrono::system_clock::now();
}

void CustomAppOpenAds::InitializeAds(const AppOpenAdvertiserSettings& settings, bool testAd) {
    enableTestAd = testAd;
    appId = settings.appId;
    ID_TIER_1 = settings.ID_TIER_1;
    ID_TIER_2 = settings.ID_TIER_2;
    ID_TIER_3 = settings.ID_TIER_3;
    ID_TEST = appOpenTestAdUnitSetting();
    services::AdNetwork* net = engine().service<services::AdNetwork>();
    if (!net) {
        engine::logError("CustomAppOpenAds: no app-open ad network in this build");
        return;
    }
    engine::Ref<CustomAppOpenAds> self(this);
    net->startAppOpen([self] {
        CustomAppOpenAds* ads = self.get();
        if (!ads) return;
        engine::log("CustomAppOpenAds: app-open ads started");
        // The network pauses the app while a full-screen ad is up on iOS only: nothing to set here.
        ads->LoadAppOpenAd(nullptr);
    });
}

// In test mode the tier is ignored, so the three attempts ask for the same test unit.
std::string CustomAppOpenAds::CurrentAdUnit() const {
    if (enableTestAd) return ID_TEST;
    if (tierIndex == 3) return ID_TIER_3;
    if (tierIndex == 2) return ID_TIER_2;
    return ID_TIER_1;
}

void CustomAppOpenAds::LoadAppOpenAd(std::function<void()> actionLoadDone) {
    services::AdNetwork* net = engine().service<services::AdNetwork>();
    if (!net) return;
    const std::string unit = CurrentAdUnit();
    engine::log("Start request Open App Ads: Test " + std::string(enableTestAd ? "True" : "False") +
                "- Tier" + std::to_string(tierIndex) + "- ID:" + unit);
    engine::Ref<CustomAppOpenAds> self(this);
    // `unit` is captured by value, so the failure log names the unit this request asked for.
    net->loadAppOpenAd(unit, [self, unit, done = std::move(actionLoadDone)](
                                 std::shared_ptr<services::AppOpenAd> loaded,
                                 std::optional<services::AdError> error) {
        CustomAppOpenAds* ads = self.get();
        if (!ads) return;
        if (!loaded) {
            engine::log("Failed to load AOA tier " + std::to_string(ads->tierIndex) +
                        " - id: " + unit +
                        ". Reason: " + (error ? error->description : std::string("unknown")));
            // With three failures in a row the index goes 1, 2, 3, 4; at 4 it is not below the
            // limit, so it returns to 1 and no further request is made.
            ads->tierIndex += 1;
            if (ads->tierIndex < 4)
                ads->LoadAppOpenAd(nullptr);
            else
                ads->tierIndex = 1;
            return;
        }
        engine::log("LoadAppOpenAd App open ad is loaded");
        ads->ad = std::move(loaded);
        ads->initialized = true;
        ads->tierIndex = 1;
        ads->loadTime = ads->utcNow();
        if (done) done();
    });
}

bool CustomAppOpenAds::IsAppOpenAdAvailable() {
    // An ad loaded at 10:00 UTC can still show at 13:59 but no longer at 14:00.
    return ad && utcNow() - loadTime < kValidity;
}

bool CustomAppOpenAds::ShowAppOpenAd(AppOpenAdClosed closed) {
    if (!IsAppOpenAdAvailable() || isShowingAd) return false;
    engine::Ref<CustomAppOpenAds> self(this);
    // This second owner keeps the ad alive until show() returns, even if a handler resets
    // `ads->ad` during the call.
    std::shared_ptr<services::AppOpenAd> shown = ad;
    shown->dismissed.subscribe([self] {
        CustomAppOpenAds* ads = self.get();
        if (!ads) return;
        engine::log("Closed app open ad");
        ads->ad.reset();
        ads->isShowingAd = false;
        GameUtils::RaiseMessage(
            GameMessages::AppOpenAdMessage{GameMessages::AppOpenAdState::CLOSED});
        // The callback is taken out of the member before it runs, so it runs once per show and may
        // itself set a new one.
        if (AppOpenAdClosed done = std::move(ads->appOpenAdClosed)) {
            ads->appOpenAdClosed = nullptr;
            done();
        }
        ads->LoadAppOpenAd(nullptr);
    });
    shown->failedToPresent.subscribe([self](services::AdError error) {
        CustomAppOpenAds* ads = self.get();
        if (!ads) return;
        engine::log("Failed to present the ad (reason: " + error.description + ")");
        ads->ad.reset();
        ads->LoadAppOpenAd(nullptr);
    });
    shown->presented.subscribe([self] {
        CustomAppOpenAds* ads = self.get();
        if (!ads) return;
        engine::log("Displayed app open ad");
        ads->isShowingAd = true;
    });
    shown->impressionRecorded.subscribe([] {
        engine::log("Recorded ad impression");
        AnalyticsManager::LogEventClickAOAAds();
    });
    shown->paid.subscribe([](std::string currency, double value) {
        engine::log("Received paid event. (currency: " + currency +
                    ", value: " + std::to_string(value));
    });
    // Stored before show(), so that the dismissal handler finds it however soon it runs.
    appOpenAdClosed = std::move(closed);
    shown->show();
    engine::log("=== Show AOA ===");
    // True means the show was requested; whether the ad reached the screen comes with the
    // presented or failedToPresent event.
    return true;
}

}  // namespace Tovani::Ads
