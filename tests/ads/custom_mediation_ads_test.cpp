// The mediation provider over the simulated network: the consent wait, the
// start-up, the interstitial with its delayed show, capping and bounded
// retries, and the rewarded video that hands its reward back only when earned.

#include "ads/custom_mediation_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "ads/ads_not_available.h"
#include "ads/app_open_ad_manager.h"
#include "ads/loading_ads_canvas.h"
#include "platform/services/ad_network.h"
#include "progress/remote_config_control.h"
#include "ui/dialog_manager.h"

namespace {

using Tovani::Ads::AdvertiserSettings;
using Tovani::Ads::CustomMediationAds;
using Tovani::Ads::SupportedPlatforms;

// The mediation provider shares one object with the loading canvas, the no-ads notice and the
// app-open manager, as it pauses the game, shows those panels and sets the manager's ResumeFromAds
// flag around an ad. A test either calls build() and start() itself, to control the stored consent
// and the timing, or calls ready() to begin with the network running. Results are read from the
// traced "ad" events, the logs and the time scale.
class MediationTest : public ads_testing::AdsTest {
protected:
    // Starts nothing: each test sets the network and the stored consent first.
    void build(services::AdNetworkSettings settings = {}) {
        network = std::make_shared<services::AdNetwork>(settings);
        services::installAdNetwork(engine, network);
        engine::GameObject& o = engine.createObject("Ads");
        loading = o.addComponent<LoadingAdsCanvas>();
        loading->prefab = "UI/Notice";
        notice = o.addComponent<AdsNotAvailable>();
        notice->prefab = "UI/Notice";
        appOpen = o.addComponent<Tovani::Ads::AppOpenAdManager>();
        ads = o.addComponent<CustomMediationAds>();
        remote = engine.createObject("Remote").addComponent<RemoteConfigControl>();
    }
    void start(bool testAds = false) {
        // Keys for both platforms are passed in, and ConsentTest expects the network to start with
        // the Android one.
        ads->InitializeAds(
            {AdvertiserSettings(SupportedPlatforms::IOS, "ios-key", "", "", ""),
             AdvertiserSettings(SupportedPlatforms::Android, "android-key", "", "", "")},
            testAds, false, false);
    }
    // Consent given, started and an interstitial loaded.
    void ready(services::AdNetworkSettings settings = {}) {
        build(settings);
        prefs->setInt(CustomMediationAds::ACCEPT_CONSENT, 1);
        start();
        // Covers the start-up's one-second wait and leaves time for the first loads.
        runSeconds(2);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // still run on after the failure is reported.
        ASSERT_TRUE(ads->initialized);
    }
    int adEvents(const std::string& action, const std::string& format) const {
        int n = 0;
        for (const auto& e : traced("ad"))
            if (e.value("action", "") == action && e.value("format", "") == format) ++n;
        return n;
    }
    float timeScale() const { return engine.time().timeScale(); }

    std::shared_ptr<services::AdNetwork> network;
    CustomMediationAds* ads = nullptr;
    LoadingAdsCanvas* loading = nullptr;
    AdsNotAvailable* notice = nullptr;
    Tovani::Ads::AppOpenAdManager* appOpen = nullptr;
    RemoteConfigControl* remote = nullptr;
};

// The stored values are 0 for declined and 1 or 2 for accepted; key is the one the network has to
// be started with.
struct ConsentCase {
    const char* name;
    int stored;  // -2: nothing stored
    bool test;
    bool consent;
    const char* key;
};

class ConsentTest : public MediationTest, public testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, AStoredAnswerStartsTheNetworkASecondLaterWithThatConsentAndNoDialog) {
    build();
    // Leaving the preference unwritten is not the same as storing 0, which counts as an answer.
    if (GetParam().stored != -2)
        prefs->setInt(CustomMediationAds::ACCEPT_CONSENT, GetParam().stored);
    start(GetParam().test);
    // The checks at 0.9 s and 1.1 s bracket the one-second delay before the network starts.
    runSeconds(0.9);
    EXPECT_FALSE(network->started());
    runSeconds(0.2);
    ASSERT_TRUE(network->started());
    EXPECT_EQ(network->consent(), GetParam().consent);
    EXPECT_TRUE(network->startedWith(GetParam().key));
    EXPECT_EQ(engine.findObjectOfType<DialogManager>(true), nullptr);
    EXPECT_EQ(logged("Ads Init Complete: "), 1);
    // The keys are never logged.
    for (const auto& [level, text] : logs) {
        EXPECT_EQ(text.find("android-key"), std::string::npos) << text;
        EXPECT_EQ(text.find(ads->ID_TEST_APP), std::string::npos) << text;
    }
}

// With test ads on, the network starts with the provider's own test key in place of the one passed
// to start().
INSTANTIATE_TEST_SUITE_P(Answers, ConsentTest,
                         testing::Values(ConsentCase{"Declined", 0, false, false, "android-key"},
                                         ConsentCase{"Accepted", 1, false, true, "android-key"},
                                         ConsentCase{"AcceptedWithTestAds", 2, true, true,
                                                     "0a1b2c3d4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationTest, WithNoStoredAnswerTheStartWaitsForTheConsentDialogToClose) {
    build();
    start();
    runSeconds(3);
    EXPECT_FALSE(network->started());  // no dialog manager yet: still waiting
    // The dialog manager appears three seconds after the start, so the provider has to keep
    // looking for it and not give up on the first try.
    auto* manager = engine.createObject("Dialogs").addComponent<DialogManager>();
    runSeconds(0.1);
    BaseDialog* dialog = manager->ConsentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    // An open dialog holds the start back however long the player takes.
    runSeconds(5);
    EXPECT_FALSE(network->started());
    // The answer: accepted, and the dialog goes.
    prefs->setInt(CustomMediationAds::ACCEPT_CONSENT, 1);
    dialog->gameObject().setActive(false);
    runSeconds(2.1);  // the next poll, then the start-up's second
    ASSERT_TRUE(network->started());
    EXPECT_TRUE(network->consent());
}

TEST_F(MediationTest, TwoRequestsWithinHalfASecondShowOnlyTheSecondWithItsCallback) {
    ready();
    std::vector<std::string> closed;
    // Both requests return true, although the first is later dropped and its callback never runs.
    EXPECT_TRUE(ads->ShowInterstitial([&] { closed.push_back("first"); }, "Show_Success", true));
    runSeconds(0.3);
    EXPECT_TRUE(ads->ShowInterstitial([&] { closed.push_back("second"); }, "Hide Setting", true));
    runSeconds(0.45);
    EXPECT_FALSE(network->onScreen());  // the first request's show was cancelled
    runSeconds(0.1);
    ASSERT_TRUE(network->onScreen());
    EXPECT_EQ(network->onScreen()->placement, "Hide Setting");
    // The game stands still while the ad is up and must run again as soon as it closes.
    EXPECT_EQ(timeScale(), 0);
    network->closeAd();
    EXPECT_EQ(timeScale(), 1);
    // The callback is given 1.1 s to arrive, so code that needs it at the very moment of closing
    // is not covered by this check.
    runSeconds(1.1);
    EXPECT_EQ(closed, std::vector<std::string>{"second"});
    EXPECT_EQ(adEvents("show", "interstitial"), 1);
    EXPECT_FALSE(loading->obj->activeSelf());
}

// Separates the time spent inside the ad from the time after it, because only the second part
// counts towards the capping time.
struct CappingCase {
    const char* name;
    double inside;  // seconds the ad stays up
    double after;   // seconds between its close and the next request
    bool shown;
};

class CappingTest : public MediationTest, public testing::WithParamInterface<CappingCase> {};

// With a capping time of 30 s, an ad that stays up for 40 s and a request 10 s after its close
// make 50 s of waiting, yet the request is refused: the time scale is 0 during the ad, so the game
// clock has counted only the last 10.
TEST_P(CappingTest, TheNextInterstitialWaitsForTheCappingTimeOnTheGameClock) {
    ready();
    remote->interstitialCappingTime = 30;
    ASSERT_TRUE(ads->ShowInterstitial(nullptr, "Show_Success", true));
    runSeconds(0.6);
    ASSERT_TRUE(network->onScreen());
    runSeconds(GetParam().inside);
    network->closeAd();
    runSeconds(GetParam().after);
    int closed = 0;
    const bool shown = ads->ShowInterstitial([&] { ++closed; }, "Show_Success", true);
    // True means the request was accepted; the ad itself comes half a second later, so its
    // callback has not run yet.
    EXPECT_EQ(shown, GetParam().shown);
    // A refused request goes on at once.
    EXPECT_EQ(closed, shown ? 0 : 1);
    EXPECT_EQ(logged("Interstitial not available or not ready Capping-Time"), shown ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Times, CappingTest,
                         testing::Values(CappingCase{"TenSecondsAfter", 1, 10, false},
                                         CappingCase{"AfterTheCappingTime", 1, 31, true},
                                         CappingCase{"TimeInsideTheAdDoesNotCount", 40, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationTest, AfterTenFailedLoadsOnlyFocusOrARequestLoadsAgain) {
    services::AdNetworkSettings settings;
    // Nothing ever fills, so every load fails and the retry counter runs to its limit.
    settings.fillRate = 0;
    build(settings);
    prefs->setInt(CustomMediationAds::ACCEPT_CONSENT, 1);
    start();
    runSeconds(1.1);  // started: the first load
    runSeconds(40);   // ten retries, 2 s after each failure
    // The first load plus ten retries make 11, and the next 30 s must add none.
    EXPECT_EQ(adEvents("load", "interstitial"), 11);
    EXPECT_EQ(ads->currentRetryInterstitial, 10);
    runSeconds(30);
    EXPECT_EQ(adEvents("load", "interstitial"), 11);
    EXPECT_EQ(logged("CustomMediationAds: interstitial retry 10"), 1);

    // Losing and regaining focus buys one load, the twelfth. It fails too, and since the counter
    // is still at 10 no retry follows.
    engine.focusChanged.invoke(false);
    engine.focusChanged.invoke(true);
    runSeconds(1);
    EXPECT_EQ(adEvents("load", "interstitial"), 12);
    runSeconds(10);
    EXPECT_EQ(adEvents("load", "interstitial"), 12);  // the counter stays spent

    int closed = 0;
    // With no ad to show, the request returns false and runs its callback at once so the game can
    // go on, and it also sets off the thirteenth load.
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++closed; }, "Show_Success", true));
    EXPECT_EQ(closed, 1);
    runSeconds(1);
    EXPECT_EQ(adEvents("load", "interstitial"), 13);
}

TEST_F(MediationTest, AnInterstitialThatFailsToShowResumesTheGameAndCallsItsCallback) {
    services::AdNetworkSettings settings;
    // The ad loads normally and only its first show fails.
    settings.showFailures = 1;
    ready(settings);
    int closed = 0;
    // An ad is held, so the request is accepted; the failure comes when the delayed show runs.
    ASSERT_TRUE(ads->ShowInterstitial([&] { ++closed; }, "Show_Success", true));
    runSeconds(0.6);
    EXPECT_FALSE(network->onScreen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(loading->obj->activeSelf());
    // Left set, this flag would go on marking the player as being inside an ad that never
    // appeared.
    EXPECT_FALSE(appOpen->ResumeFromAds);
    EXPECT_EQ(logged("Ads Interstitial Failed To Show 524-the ad could not be shown"), 1);
    // Enough for the two-second wait and the new load, after which an interstitial is held again.
    runSeconds(2.6);  // retried after 2 s
    EXPECT_TRUE(ads->IsInterstitialAvailable());
}

// A reward can be missed in two ways, by the network withholding it or by the player leaving
// early, and both must end alike for the game.
struct RewardedCase {
    const char* name;
    bool withoutReward;  // the network's forced "closed without reward"
    bool early;          // the player closes it before its end
    bool granted;
};

class RewardedTest : public MediationTest, public testing::WithParamInterface<RewardedCase> {};

// Without a reward the completion is not called with false; it is not called at all, so a caller
// cannot use it to learn that the video has closed.
TEST_P(RewardedTest, TheCompletionRunsOnlyForAnEarnedRewardAndTheGameAlwaysResumes) {
    services::AdNetworkSettings settings;
    settings.closedWithoutReward = GetParam().withoutReward;
    ready(settings);
    std::vector<bool> completions;
    ASSERT_TRUE(ads->ShowRewardVideo([&](bool r) { completions.push_back(r); }, "Click Show Hint"));
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(appOpen->ResumeFromAds);
    // Two seconds is before the video's end and 5.1 s is just past it.
    runSeconds(GetParam().early ? 2 : 5.1);
    network->closeAd();
    runSeconds(0.1);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(completions, GetParam().granted ? std::vector<bool>{true} : std::vector<bool>{});
    // ResumeFromAds is checked later than the time scale, as it may stay set for about a second
    // after the close. The completions are counted again to catch a late or repeated call.
    runSeconds(1.1);
    EXPECT_FALSE(appOpen->ResumeFromAds);
    EXPECT_EQ(completions.size(), GetParam().granted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ends, RewardedTest,
                         testing::Values(RewardedCase{"Earned", false, false, true},
                                         RewardedCase{"ClosedWithoutReward", true, false, false},
                                         RewardedCase{"ClosedEarly", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationTest, WithNoVideoTheNoticeShowsAndNothingIsGranted) {
    services::AdNetworkSettings settings;
    settings.fillRate = 0;
    // ready() still succeeds without any fill, because being initialized does not depend on having
    // an ad.
    ready(settings);
    bool called = false;
    EXPECT_FALSE(ads->ShowRewardVideo([&](bool) { called = true; }, "Skip_Level"));
    // The notice object has to exist and be active right after the refused request, with no frame
    // run in between.
    ASSERT_TRUE(notice->obj);
    EXPECT_TRUE(notice->obj->activeSelf());
    runSeconds(2);
    EXPECT_FALSE(called);
    // No video started, so the game must not have been paused.
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(MediationTest, ABannerThatFailsIsAskedForAgainAndOneThatLoadsIsShown) {
    services::AdNetworkSettings settings;
    // The first two banner loads fail and the third succeeds, which gives the three loads counted
    // below.
    settings.loadFailures = 2;
    ready(settings);
    // The test never asks for a banner; the provider loads it after the start, repeats the load by
    // itself and shows the banner once it has one.
    runSeconds(1.5);
    EXPECT_TRUE(network->bannerShowing());
    EXPECT_TRUE(network->bannerAtBottom());
    EXPECT_EQ(adEvents("load", "banner"), 3);
    EXPECT_EQ(logged("Ads banner ad shown"), 1);
    ads->HideBanner();
    EXPECT_FALSE(network->bannerShowing());
}

}  // namespace
