/*
 * Calls the operations of AnalyticsManager and compares what reaches the analytics recorder, the
 * attribution recorder and the stored preferences. The three are independent: analytics events
 * need a loaded CloudServicesManager, which `ready()` provides, while attribution events go out
 * and counters grow without it. `ready()` also counts the day played, so it may record a user
 * property itself, and tests that look only at later calls clear the recorder after it. The
 * days-played tests rely on the same effect and store their values before calling it.
 */
#include "analytics/analytics_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics_fixture.h"

namespace {

using analytics_testing::AnalyticsTest;
using analytics_testing::Parameters;
using services::AttributionValues;
using Sent = services::RecordingAttributionService::Sent;
using testing::ElementsAre;

// One call and all that it may send. The lists left out of a row are empty and are compared as
// well, so an unexpected extra event or property fails the row.
struct Row {
    const char* name;
    std::function<void()> call;
    // The analytics events, in order (empty: none).
    std::vector<std::pair<std::string, Parameters>> analytics;
    std::vector<Sent> attribution;
    std::vector<std::pair<std::string, std::string>> userProperties;
};

class AnalyticsManagerTest : public AnalyticsTest {};

TEST_F(AnalyticsManagerTest, EveryOperationSendsItsEventAndParameters) {
    using AM = AnalyticsManager;
    // Makes the number a std::int64_t, the type in which integer parameters are sent. The level is
    // such a number in `level_engage` but text in `level_start`.
    const auto i64 = [](std::int64_t v) { return v; };
    // The overloads differ in more than their extra parameter: the short forms of start, passed
    // and failed send the key "Level", the longer ones "level". Calls without arguments report an
    // ad as present and an empty placement. RewardComplete expects no analytics event, only the
    // attribution one.
    const Row rows[] = {
        {"LevelEngageWin", [] { AM::LogEventLevelEngage(4, 1); },
         {{"level_engage", {{"Level", i64(4)}, {"Result", "Win"}}}}},
        {"LevelEngageLose", [] { AM::LogEventLevelEngage(4, 0); },
         {{"level_engage", {{"Level", i64(4)}, {"Result", "Lose"}}}}},
        {"LevelEngagePassed", [] { AM::LogEventLevelEngagePassed(9); },
         {{"level_engage_passed", {{"EngageWithLevel", i64(9)}}}}},
        {"LevelStart", [] { AM::LogEventLevelStart(3); }, {{"level_start", {{"Level", "3"}}}}},
        {"LevelStartGold", [] { AM::LogEventLevelStart(3, 120); },
         {{"level_start", {{"level", "3"}, {"current_gold", "120"}}}}},
        {"LevelPassed", [] { AM::LogEventLevelPassed(5); }, {{"level_passed", {{"Level", "5"}}}},
         {}, {{"level_reach", "5"}}},
        {"LevelPassedTime", [] { AM::LogEventLevelPassed(5, 42); },
         {{"level_passed", {{"level", "5"}, {"time_played", "42"}}}}, {}, {{"level_reach", "5"}}},
        {"LevelFailed", [] { AM::LogEventLevelFailed(6); }, {{"level_failed", {{"Level", "6"}}}}},
        {"LevelFailedCount", [] { AM::LogEventLevelFailed(6, 2); },
         {{"level_failed", {{"level", "6"}, {"fail_count", "2"}}}}},
        {"ClickInter", [] { AM::LogEventClickInterAds(); }, {{"ad_click_interstitial", {}}}},
        {"ClickReward", [] { AM::LogEventClickRewardedVideoAds(); }, {{"ad_click_reward", {}}}},
        {"ClickBanner", [] { AM::LogEventClickBannerAds(); }, {{"ad_click_banner", {}}}},
        {"ClickAppOpen", [] { AM::LogEventClickAOAAds(); }, {{"ad_OnAdDidRecordImpression_aoa", {}}}},
        {"ShowInterstitial", [] { AM::LogEventShowInterstitial(); },
         {{"show_interstitial_ads", {{"has_ads", "Yes"}, {"internet_available", "Yes"}, {"placement", ""}}}},
         {{"show_interstitial_ads", {}}}},
        {"ShowInterstitialPlaced", [] { AM::LogEventShowInterstitial(true, "Hide Setting"); },
         {{"show_interstitial_ads",
           {{"has_ads", "Yes"}, {"internet_available", "Yes"}, {"placement", "Hide Setting"}}}},
         {{"show_interstitial_ads", {}}}},
        {"InterstitialAvailable", [] { AM::LogEventInterstitialAvailable(); }, {{"ad_inter_load", {}}},
         {{"af_inters_api_called", {}}}},
        {"InterstitialFail", [] { AM::LogEventInterstitialFailToShow("no fill"); },
         {{"ad_inter_fail", {{"errormsg", "no fill"}}}}},
        {"ShowReward", [] { AM::LogEventShowReward(); },
         {{"show_rewarded_ads", {{"has_ads", "Yes"}, {"internet_available", "Yes"}, {"placement", ""}}}},
         {{"show_rewarded_ads", {}}}},
        {"ShowRewardPlaced", [] { AM::LogEventShowReward(false, "Skip_Level"); },
         {{"show_rewarded_ads", {{"has_ads", "No"}, {"internet_available", "Yes"}, {"placement", "Skip_Level"}}}},
         {{"show_rewarded_ads", {}}}},
        {"RewardAvailable", [] { AM::LogEventRewardVideoAvailable(); }, {{"ads_reward_offer", {}}},
         {{"af_rewarded_api_called", {}}}},
        {"RewardFail", [] { AM::LogEventRewardVideoFailToShow("closed"); },
         {{"ads_reward_fail", {{"errormsg", "closed"}}}}},
        {"RewardComplete", [] { AM::LogEventRewardAdComplete(); }, {}, {{"af_rewarded_ad_completed", {}}}},
    };
    ready();
    for (const auto& row : rows) {
        // Removes what `ready()` and the previous row recorded, so each row is compared with its
        // own output alone.
        recorder->records.clear();
        attribution->sent.clear();
        row.call();
        auto got = events();
        // Stops the test on a different count, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(got.size(), row.analytics.size()) << row.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, row.analytics[i].first) << row.name;
            // The variant compares types too: integers stay integers, text stays text.
            EXPECT_EQ(got[i].parameters, row.analytics[i].second) << row.name;
        }
        // Compared for all rows, including those that expect nothing to reach the attribution SDK.
        EXPECT_EQ(attribution->sent, row.attribution) << row.name;
        EXPECT_EQ(userProperties(), row.userProperties) << row.name;
    }
}

TEST_F(AnalyticsManagerTest, TheThirdImpressionSendsThreeToAnalyticsAndAttribution) {
    // Pairs a counting operation with its event name, which is also the key its counter is stored
    // under.
    struct Counter {
        const char* event;
        void (*call)();
    };
    ready();
    for (auto [event, call] : {Counter{"impdau_inter_passed", &AnalyticsManager::LogEventImpdauInterPassed},
                               Counter{"impdau_reward_passed", &AnalyticsManager::LogEventImpdauRewardPassed}}) {
        recorder->records.clear();
        attribution->sent.clear();
        // The preferences start empty, so the three calls send 1, 2 and 3.
        for (int i = 0; i < 3; ++i) call();
        auto got = events();
        ASSERT_EQ(got.size(), 3u) << event;
        EXPECT_EQ(got[2].name, event);
        // Analytics gets the count as an integer, while the attribution SDK below gets the same
        // count as the text "3".
        EXPECT_EQ(got[2].parameters, (Parameters{{"ImpdauPassed", std::int64_t{3}}}));
        ASSERT_EQ(attribution->sent.size(), 3u);
        EXPECT_EQ(attribution->sent[2], (Sent{event, {{"ImpdauPassed", "3"}}}));
        // Each event has its own stored counter, so the reward pass starts from 1 again although
        // the interstitial counter already stands at 3.
        EXPECT_EQ(prefs->getInt(event), 3);
    }
}

TEST_F(AnalyticsManagerTest, ARequestThatFindsNoAdSaysNoAndCountsNoImpression) {
    ready();
    // Going offline changes only `internet_available`; `has_ads` comes from the argument of the
    // call.
    network->value = false;
    // What the ads facade does when its provider shows nothing.
    AnalyticsManager::LogEventShowInterstitial(false, "Show_Success");
    auto got = events();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "show_interstitial_ads");
    EXPECT_EQ(got[0].parameters,
              (Parameters{{"has_ads", "No"}, {"internet_available", "No"}, {"placement", "Show_Success"}}));
    // Asks for the key rather than for a count of 0, as a missing value and a stored 0 could look
    // alike.
    EXPECT_FALSE(prefs->hasKey("impdau_inter_passed"));
    EXPECT_THAT(attribution->sent, ElementsAre(Sent{"show_interstitial_ads", {}}));
}

TEST_F(AnalyticsManagerTest, BeforeTheBackEndIsReadyEventsAreDroppedAndCountersStillGrow) {
    // `ready()` has deliberately not been called yet. The count must be stored and sent to
    // attribution all the same, or impressions from the first moments of a run would be lost.
    AnalyticsManager::LogEventImpdauInterPassed();
    AnalyticsManager::LogEventClickBannerAds();
    EXPECT_TRUE(recorder->records.empty());
    EXPECT_EQ(prefs->getInt("impdau_inter_passed"), 1);
    EXPECT_THAT(attribution->sent, ElementsAre(Sent{"impdau_inter_passed", {{"ImpdauPassed", "1"}}}));
    ready();
    AnalyticsManager::LogEventClickBannerAds();
    // One event, not two: the click made before the back end was ready is not sent afterwards.
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].name, "ad_click_banner");
}

TEST_F(AnalyticsManagerTest, WithoutTheBackEndTheAttributionHalfIsStillSent) {
    ready();
    // Whatever `ready()` recorded would hide the point of the later check that nothing new
    // arrives.
    recorder->records.clear();
    auto before = engine.findObjectsOfType<CloudServicesManager>(true).size();
    // The handler below captures the locals by reference, so they have to live until `quit()` has
    // run it.
    std::size_t during = 0;
    // While the game quits there is no CloudServicesManager to be had.
    engine.quitting.subscribe([&] {
        AnalyticsManager::LogEventImpdauRewardPassed();
        AnalyticsManager::LogEventRewardVideoAvailable();
        AnalyticsManager::SetUserPropertyDayPlaying();
        // Counted inside the handler, while the game is quitting, to catch an instance created by
        // the three calls just above.
        during = engine.findObjectsOfType<CloudServicesManager>(true).size();
    });
    engine.quit();
    // The back end was ready before, yet none of the three calls reaches it during the quit.
    EXPECT_TRUE(recorder->records.empty());
    // The order is that of the calls in the handler; the days-played call adds no attribution
    // event.
    EXPECT_THAT(attribution->sent, ElementsAre(Sent{"impdau_reward_passed", {{"ImpdauPassed", "1"}}},
                                               Sent{"af_rewarded_api_called", {}}));
    EXPECT_EQ(prefs->getInt("impdau_reward_passed"), 1);
    EXPECT_LE(during, before) << "nothing is made while the game quits";
}

TEST_F(AnalyticsManagerTest, DaysPlayedCountsEachCalendarDateOnce) {
    ready();  // the first start ever: day one
    EXPECT_EQ(prefs->getInt("days_played"), 1);
    // The date is stored as year * 10000 + month * 100 + day: 2026 * 10000 + 3 * 100 + 15 =
    // 20260315.
    EXPECT_EQ(prefs->getInt("latest_day"), 20260315);
    recorder->records.clear();
    AnalyticsManager::SetUserPropertyDayPlaying();  // a second start the same day
    // The stored date equals today's, so neither the property nor the count is touched.
    EXPECT_TRUE(userProperties().empty());
    EXPECT_EQ(prefs->getInt("days_played"), 1);
    calendar->date = {2026, 3, 16};
    AnalyticsManager::SetUserPropertyDayPlaying();
    // This is day 75 of its year, just like 2026-03-16, so comparing days of the year would take
    // it for the same day. The full date tells them apart.
    calendar->date = {2027, 3, 16};  // a year on, with no start between
    AnalyticsManager::SetUserPropertyDayPlaying();
    // The year between the two starts adds one day and not 365, because only dates with a start
    // are counted.
    EXPECT_THAT(userProperties(), ElementsAre(std::pair<std::string, std::string>{"days_playing", "2"},
                                              std::pair<std::string, std::string>{"days_playing", "3"}));
    EXPECT_EQ(prefs->getInt("days_played"), 3);
    EXPECT_EQ(prefs->getInt("latest_day"), 20270316);
}

// Preferences found at start-up and what they must become on the fixed date.
struct Stored {
    const char* name;
    int days;
    int latest;  // as an older or this build stored it
    int daysAfter;
    // Without a value no property may be sent, because today has already been counted.
    std::optional<std::string> property;
};

class DaysPlayedStoredTest : public AnalyticsTest, public testing::WithParamInterface<Stored> {};

TEST_P(DaysPlayedStoredTest, IsReadAsTheDateItMeans) {
    const Stored& s = GetParam();
    // Both values must be stored before `ready()`, which does the counting.
    prefs->setInt("days_played", s.days);
    prefs->setInt("latest_day", s.latest);
    ready();  // today is 2026-03-15, day 74 of the year
    EXPECT_EQ(prefs->getInt("days_played"), s.daysAfter);
    // Whichever form was stored, it is replaced by the full date, so the next start compares full
    // dates.
    EXPECT_EQ(prefs->getInt("latest_day"), 20260315);
    auto set = userProperties();
    if (s.property) {
        EXPECT_THAT(set, ElementsAre(std::pair<std::string, std::string>{"days_playing", *s.property}));
    } else {
        EXPECT_TRUE(set.empty());
    }
}

// The fixed date is day 31 + 28 + 15 = 74 of its year. A stored 74 therefore means today and
// leaves the count at 4, while 73 is another day and gives 5. 20250315 has the same month and day
// but another year, so it counts as well. 900 fits neither form and is treated as a different day,
// which also gives 5.
INSTANTIATE_TEST_SUITE_P(Cases, DaysPlayedStoredTest,
                         testing::Values(Stored{"SameDate", 4, 20260315, 4, std::nullopt},
                                         Stored{"EarlierDate", 4, 20260314, 5, "5"},
                                         Stored{"SameDateAYearBefore", 4, 20250315, 5, "5"},
                                         Stored{"OlderBuildToday", 4, 74, 4, std::nullopt},
                                         Stored{"OlderBuildOtherDay", 4, 73, 5, "5"},
                                         Stored{"NoDate", 4, 900, 5, "5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsManagerTest, HasInternetFollowsThePlatform) {
    EXPECT_EQ(AnalyticsManager::HasInternet(), "Yes");
    network->value = false;
    EXPECT_EQ(AnalyticsManager::HasInternet(), "No");
    // With no service to ask, the answer is "No", the same as for a device that is offline.
    engine.setService<services::NetworkReachability>(nullptr);
    EXPECT_EQ(AnalyticsManager::HasInternet(), "No");
}

}  // namespace
