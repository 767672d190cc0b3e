// App-open ads over the simulated network: the tiers, the four-hour life of a
// loaded ad, the show on return to the game, and the first loading screen.

#include "ads/app_open_ad_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "ads/custom_app_open_ads.h"
#include "ads/custom_mediation_ads.h"
#include "core/delegate.h"
#include "core/game_messages.h"
#include "core/game_utils.h"
#include "platform/services/ad_network.h"

namespace {

using namespace std::chrono_literals;
using Tovani::Ads::AppOpenAdManager;
using Tovani::Ads::AppOpenAdvertiserSettings;
using Tovani::Ads::SupportedPlatforms;

// Each test calls build() first, which installs the simulated network and a hand-set UTC clock,
// fills in the manager's settings and only then calls Initialize(). From there a test moves engine
// time with runSeconds() and reads what happened from the traced "ad" events, so requests and
// shows are judged by what reached the network.
class AppOpenTest : public ads_testing::AdsTest {
protected:
    void build(services::AdNetworkSettings settings = {}, bool testAds = false) {
        network = std::make_shared<services::AdNetwork>(settings);
        services::installAdNetwork(engine, network);
        // The age of a loaded ad is tested by adding to this clock's time, so hours can pass
        // without running their frames.
        engine.setService<services::UtcClock>(clock);
        engine::GameObject& o = engine.createObject("Ads");
        manager = o.addComponent<AppOpenAdManager>();
        manager->isTestAds = testAds;
        // Initialize() takes no arguments, so the tiers and isTestAds have to be in place before
        // it. The expected units are the Android ones; a request for an ios unit would show up in
        // requested() and fail the comparison.
        manager->appOpenAdvertiserSettings = {
            AppOpenAdvertiserSettings(SupportedPlatforms::IOS, "ios", "ios-1", "ios-2", "ios-3"),
            AppOpenAdvertiserSettings(SupportedPlatforms::Android, "app", "tier-1", "tier-2",
                                      "tier-3")};
        manager->Initialize();
    }
    // The ad units asked for, in order.
    std::vector<std::string> requested() const {
        std::vector<std::string> out;
        // A missing field reads as an empty string, so events of other kinds simply do not match.
        for (const auto& e : traced("ad"))
            if (e.value("action", "") == "request" && e.value("format", "") == "app_open")
                out.push_back(e.value("unit", ""));
        return out;
    }
    int shows() const {
        int n = 0;
        for (const auto& e : traced("ad"))
            if (e.value("action", "") == "show" && e.value("format", "") == "app_open") ++n;
        return n;
    }
    // Leaving and returning happen in one call with no frame between them, so a check made
    // straight after resume() sees only what the manager does inside the pause event itself.
    void resume() {
        engine.pauseChanged.invoke(true);
        engine.pauseChanged.invoke(false);
    }

    std::shared_ptr<services::AdNetwork> network;
    std::shared_ptr<services::ManualUtcClock> clock = std::make_shared<services::ManualUtcClock>();
    AppOpenAdManager* manager = nullptr;
};

// The units in noFill are refused by the network, asked is the exact list of requests in order,
// and loaded says whether an ad is held at the end.
struct TierCase {
    const char* name;
    std::vector<std::string> noFill;
    bool testAds;
    std::vector<std::string> asked;
    bool loaded;
};

class TierTest : public AppOpenTest, public testing::WithParamInterface<TierCase> {};

// In the ThirdTierFills case tier-1 and tier-2 are refused and tier-3 fills: three requests, an ad
// available, and the tier index back at 1. The index has to return to 1 after a fill as well as
// after three refusals, so that the next load begins with the first tier again.
TEST_P(TierTest, ALoadTriesTheTiersInOrderAndStopsAfterTheThird) {
    services::AdNetworkSettings settings;
    settings.noFillUnits = GetParam().noFill;
    build(settings, GetParam().testAds);
    runSeconds(5);
    EXPECT_EQ(requested(), GetParam().asked);
    EXPECT_EQ(manager->IsAppOpenAdAvailable(), GetParam().loaded);
    // build() adds only the manager, so finding the provider on the same object shows that it came
    // with the manager.
    auto* provider = manager->gameObject().getComponent<Tovani::Ads::CustomAppOpenAds>();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->tierIndex, 1);
    runSeconds(20);
    EXPECT_EQ(requested().size(), GetParam().asked.size());  // nothing more by itself
}

// In the test-ads case the one test unit is refused, which makes the load walk through all three
// tiers and shows that each tier's own unit was replaced.
INSTANTIATE_TEST_SUITE_P(
    Tiers, TierTest,
    testing::Values(
        TierCase{"FirstTierFills", {}, false, {"tier-1"}, true},
        TierCase{
            "ThirdTierFills", {"tier-1", "tier-2"}, false, {"tier-1", "tier-2", "tier-3"}, true},
        TierCase{"NoTierFills",
                 {"tier-1", "tier-2", "tier-3"},
                 false,
                 {"tier-1", "tier-2", "tier-3"},
                 false},
        TierCase{"TestAdsUseTheTestUnitInEveryTier",
                 {"sim-app-open-test"},
                 true,
                 {"sim-app-open-test", "sim-app-open-test", "sim-app-open-test"},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The two ages sit on either side of the limit: 3 h 59 min still shows, while adding exactly four
// hours is already too old.
struct AgeCase {
    const char* name;
    std::chrono::minutes age;
    bool shown;
};

class AgeTest : public AppOpenTest, public testing::WithParamInterface<AgeCase> {};

TEST_P(AgeTest, AnAdShowsOnResumeOnlyWithinFourHoursOfItsLoad) {
    build();
    runSeconds(1);
    // The ad must be held before the clock moves, otherwise the refused case would pass merely
    // because nothing had loaded.
    ASSERT_TRUE(manager->IsAppOpenAdAvailable());
    clock->at += GetParam().age;
    resume();
    EXPECT_EQ(shows(), GetParam().shown ? 1 : 0);
    // Nobody closes the ad here, so even in the shown case the next load has not begun and the
    // count stays at the first request.
    runSeconds(2);
    // A refusal loads nothing; a show loads the next ad once it is dismissed.
    EXPECT_EQ(requested().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ages, AgeTest,
                         testing::Values(AgeCase{"ThreeHoursFiftyNine", 3h + 59min, true},
                                         AgeCase{"FourHours", 4h, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppOpenTest, ADismissedAdIsAnnouncedAndTheNextOneLoads) {
    build();
    runSeconds(1);
    std::vector<GameMessages::AppOpenAdState> states;
    // The handler is added after the load and before the show, so states holds just the messages
    // this one show sends.
    GameUtils::AddHandler<GameMessages::AppOpenAdMessage>(
        Delegate<GameMessages::AppOpenAdMessage>::keyed(
            this,
            [&](const GameMessages::AppOpenAdMessage& m) { states.push_back(m.AppOpenAdState); }));
    int closed = 0;
    ASSERT_TRUE(manager->ShowAppOpenAd([&] { ++closed; }));
    EXPECT_FALSE(manager->ShowAppOpenAd(nullptr));  // one on screen already
    network->closeAd();
    EXPECT_EQ(closed, 1);
    // Comparing the whole list also proves that no other state was announced between the show and
    // the close.
    EXPECT_EQ(states,
              std::vector<GameMessages::AppOpenAdState>{GameMessages::AppOpenAdState::CLOSED});
    runSeconds(1);
    EXPECT_EQ(requested().size(), 2u);
    EXPECT_TRUE(manager->IsAppOpenAdAvailable());
    // Two ads have been loaded by now but one was shown, so the impression belongs to the show and
    // not to the load.
    EXPECT_EQ(logged("Recorded ad impression"), 1);
}

TEST_F(AppOpenTest, NoAdComesOverTheReturnFromARewardedVideo) {
    build();
    auto* mediation = manager->gameObject().addComponent<Tovani::Ads::CustomMediationAds>();
    // With the consent already stored, the mediation start does not wait for a dialog.
    prefs->setInt(Tovani::Ads::CustomMediationAds::ACCEPT_CONSENT, 1);
    mediation->InitializeAds(
        {Tovani::Ads::AdvertiserSettings(SupportedPlatforms::Android, "key", "", "", "")}, false,
        false, false);
    runSeconds(2);
    // Both asserts matter: an app-open ad is ready and a video is really showing, so the zero
    // below comes from the manager holding back and not from a lack of ads.
    ASSERT_TRUE(manager->IsAppOpenAdAvailable());
    ASSERT_TRUE(mediation->ShowRewardVideo(nullptr, "Skip_Level"));
    resume();
    EXPECT_EQ(shows(), 0);
}

TEST_F(AppOpenTest, TheLoadingScreenTriesFromTheFirstReportAfterFiveSecondsThenEveryHalfSecond) {
    services::AdNetworkSettings settings;
    settings.noFillUnits = {"tier-1", "tier-2", "tier-3"};
    build(settings);
    // The loader reports every frame.
    std::vector<double> attempts;
    // At 60 frames a second this is 420 frames, or 7 s, which leaves room for attempts at about
    // 5.0, 5.5, 6.0 and 6.5 s.
    for (int frame = 0; frame < 7 * 60; ++frame) {
        // An attempt leaves no return value to read, so a rise in the count of this log line marks
        // the frame in which one was made.
        const int before = logged("AOA loaded from CustomAppOpenAds");
        manager->ShowAOAIfLoadedInLoadingTime();
        if (logged("AOA loaded from CustomAppOpenAds") > before)
            attempts.push_back(engine.time().timeAsDouble());
        engine.tick();
    }
    ASSERT_EQ(attempts.size(), 4u);  // no ad held: it keeps trying
    // The first report past 5 s, then every 0.5 s (to the frame).
    for (std::size_t i = 0; i < attempts.size(); ++i)
        EXPECT_NEAR(attempts[i], 5.0 + 0.5 * static_cast<double>(i), 1.0 / 60 + 1e-3) << i;
    // The flag records a show, not an attempt, so four attempts without an ad leave it unset.
    EXPECT_FALSE(manager->didShowAoALoadingTime);
}

TEST_F(AppOpenTest, OnTheLoadingScreenAnAdIsShownOnce) {
    build();
    // Just past the five-second wait, so a single report is enough to show the ad.
    runSeconds(5.2);
    manager->ShowAOAIfLoadedInLoadingTime();
    EXPECT_TRUE(manager->didShowAoALoadingTime);
    network->closeAd();
    // One second is enough for the next ad to load and is longer than the half-second spacing, so
    // neither of these explains why the second report shows nothing.
    runSeconds(1);
    manager->ShowAOAIfLoadedInLoadingTime();
    EXPECT_EQ(shows(), 1);
}

}  // namespace
