/*
 * Drives the ad network through loads, shows, clicks and closes without real time passing, and
 * checks its signals, its error codes and the trace it leaves. A test builds a network from
 * settings, subscribes, starts it with a key, asks for an ad and then advances the clock, because
 * load results, halfway clicks and the end of a video arrive during updates. Showing and closing
 * take effect at the call. The settings force the rare outcomes, such as failed loads, failed
 * shows or no fill. A separate table checks that settings out of range are refused.
 */
#include "platform/services/ad_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/prefs/settings.h"

namespace {

using services::AdError;
using services::AdNetwork;
using services::AdNetworkSettings;

// A network driven by hand on its own clock, with the trace recorded.
class AdNetworkTest : public testing::Test {
protected:
    AdNetworkTest() {
        engine::setConsoleLogging(false);
        engine::installTrace(trace);
    }
    // Logging and the trace are set outside the fixture, so they are put back here for the next
    // test. This body runs before the members are destroyed, so the network goes away with no
    // trace installed.
    ~AdNetworkTest() override {
        engine::installTrace(nullptr);
        engine::setConsoleLogging(true);
    }

    // Replaces any earlier network, so a reference from a previous call is dead after this one.
    // The clock goes back to zero with it, as the new network has seen no time yet.
    AdNetwork& make(AdNetworkSettings s = {}) {
        network = std::make_unique<AdNetwork>(std::move(s));
        now = 0;
        return *network;
    }
    void advance(double seconds) {
        // Twice a frame's length at most, as frames would.
        const double end = now + seconds;
        // The tolerance stops a rounding error from adding one more tiny update at the end: 0.1
        // seconds must be exactly six steps of 1/60, which a test below counts on.
        while (now < end - 1e-9) {
            now = std::min(end, now + 1.0 / 60);
            network->update(now);
        }
    }
    // Gives the recorded ad events with this action in order, as "format:outcome", for example
    // "interstitial:shown". A field absent from an event reads as an empty string.
    std::vector<std::string> adEvents(const std::string& action) const {
        std::vector<std::string> out;
        for (const auto& e : trace->events())
            if (e.value("kind", "") == "ad" && e.value("action", "") == action)
                out.push_back(e.value("format", "") + ":" + e.value("outcome", ""));
        return out;
    }

    std::shared_ptr<engine::Trace> trace = std::make_shared<engine::Trace>();
    std::unique_ptr<AdNetwork> network;
    double now = 0;
};

// The first field is the JSON text of a settings file, not a path.
struct BadSetting {
    const char* file;
    const char* key;  // named in the error
};

class AdNetworkSettingsTest : public testing::TestWithParam<BadSetting> {};

// Applying the file must succeed, since it is valid JSON with declared keys. The values are
// refused in the second step, when the network's settings are read out of it.
TEST_P(AdNetworkSettingsTest, AValueOutOfRangeIsRefusedNamingItsKey) {
    engine::Settings settings;
    services::declareAdNetworkSettings(settings);
    std::string error;
    ASSERT_TRUE(settings.apply(nlohmann::json::parse(GetParam().file), "settings.json", error))
        << error;
    EXPECT_FALSE(services::readAdNetworkSettings(settings, error));
    EXPECT_NE(error.find(std::string("\"") + GetParam().key + "\""), std::string::npos) << error;
}

// The fill rate is tried on both sides of 0 to 1, and the failure counts with a fraction and a
// negative. One number among the unit names is enough to refuse the whole list.
INSTANTIATE_TEST_SUITE_P(
    Values, AdNetworkSettingsTest,
    testing::Values(BadSetting{R"({"adFillRate": 1.5})", "adFillRate"},
                    BadSetting{R"({"adFillRate": -0.1})", "adFillRate"},
                    BadSetting{R"({"adLoadLatencySeconds": -1})", "adLoadLatencySeconds"},
                    BadSetting{R"({"adLoadFailures": 2.5})", "adLoadFailures"},
                    BadSetting{R"({"adShowFailures": -3})", "adShowFailures"},
                    BadSetting{R"({"adDurationSeconds": 0})", "adDurationSeconds"},
                    BadSetting{R"({"adSeed": -1})", "adSeed"},
                    BadSetting{R"({"adNoFillUnits": ["tier-1", 3]})", "adNoFillUnits"}));

// Each load adds one character, so the string records the fill decisions in order and two runs can
// be compared.
TEST_F(AdNetworkTest, TheSameSeedFillsTheSameLoadsAndTheRateHoldsOverMany) {
    auto outcomes = [this](std::uint32_t seed) {
        AdNetworkSettings s;
        s.fillRate = 0.5;
        s.seed = seed;
        AdNetwork& net = make(s);
        std::string filled;
        net.interstitialReady.subscribe([&] { filled += '1'; });
        net.interstitialLoadFailed.subscribe([&](AdError) { filled += '0'; });
        net.start("key");
        for (int i = 0; i < 200; ++i) {
            net.loadInterstitial();
            // This has to outlast the default load latency, or the load would still be pending
            // when the next one is asked for.
            advance(0.6);
            if (net.isInterstitialReady()) {
                // Showing and closing uses the ad up, so the next round needs a new load and with
                // it a new decision.
                net.showInterstitial("p");
                net.closeAd();
            }
        }
        return filled;
    };
    const std::string first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    EXPECT_NE(first, outcomes(8));
    const auto ones = std::count(first.begin(), first.end(), '1');
    // At a rate of 0.5, 200 loads should fill about 100 times with a standard deviation near 7, so
    // 30 either way is a wide margin.
    EXPECT_GT(ones, 70);
    EXPECT_LT(ones, 130);
}

TEST_F(AdNetworkTest, LoadsFailUntilStartedWithAKeyThenTheSetFailuresComeFirst) {
    AdNetworkSettings s;
    s.loadFailures = 2;
    AdNetwork& net = make(s);
    std::vector<int> codes;
    net.interstitialLoadFailed.subscribe([&](AdError e) { codes.push_back(e.code); });
    net.loadInterstitial();
    advance(1);
    // An empty key does not start the network. The load before it has already failed as not
    // started, and that failure does not count against the two set ones.
    net.start("");
    EXPECT_FALSE(net.started());
    net.start("the-key");
    for (int i = 0; i < 3; ++i) {
        net.loadInterstitial();
        advance(1);
    }
    // One refusal before the start, then the two set failures; the third load after the start
    // succeeds and adds no code.
    EXPECT_EQ(codes,
              (std::vector<int>{services::AdErrorCode::NotStarted, services::AdErrorCode::Network,
                                services::AdErrorCode::Network}));
    EXPECT_TRUE(net.isInterstitialReady());
    EXPECT_TRUE(net.startedWith("the-key"));
    // The key goes nowhere: not into the trace.
    for (const auto& e : trace->events())
        EXPECT_EQ(e.dump().find("the-key"), std::string::npos) << e.dump();
}

// The early close is something the test does; the other two flags before the expected reward are
// network settings. The last field is the outcome expected in the trace.
struct RewardCase {
    const char* name;
    bool closedWithoutReward;
    bool closeEarly;
    bool closeWhenFinished;
    bool rewarded;
    const char* closeOutcome;
};

// The parameter comes through WithParamInterface because AdNetworkTest is already a testing::Test,
// and TestWithParam would bring in a second one.
class RewardedEndTest : public AdNetworkTest, public testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedEndTest, ARewardComesOnlyFromAVideoPlayedToItsEnd) {
    const RewardCase& c = GetParam();
    AdNetworkSettings s;
    s.adSeconds = 5;
    s.closedWithoutReward = c.closedWithoutReward;
    s.closeWhenFinished = c.closeWhenFinished;
    AdNetwork& net = make(s);
    int rewards = 0, closes = 0;
    // Adds up the amounts rather than counting calls, so the expected 1 also checks the size of
    // the reward.
    net.rewardedVideoRewarded.subscribe([&](std::string, int amount) { rewards += amount; });
    net.rewardedVideoClosed.subscribe([&] { ++closes; });
    net.start("key");
    // No load is asked for: a started network fetches its rewarded video by itself.
    advance(1);
    ASSERT_TRUE(net.isRewardedVideoAvailable());
    net.showRewardedVideo("Click Show Hint");
    ASSERT_TRUE(net.onScreen());
    // Two seconds leave the five-second video unfinished; six carry it past its end.
    advance(c.closeEarly ? 2 : 6);
    // A video set to close itself is already gone here. Either way the closed signal must come
    // exactly once.
    if (net.onScreen()) net.closeAd();
    EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(adEvents("close"),
              std::vector<std::string>{std::string("rewarded:") + c.closeOutcome});
    // The next video loads by itself.
    advance(1);
    EXPECT_TRUE(net.isRewardedVideoAvailable());
}

// The forced case still ends as "finished" in the trace: that outcome tells whether the video
// played out, not whether it paid.
INSTANTIATE_TEST_SUITE_P(
    Ends, RewardedEndTest,
    testing::Values(RewardCase{"PlayedToItsEnd", false, false, false, true, "finished"},
                    RewardCase{"ClosingItselfWhenPlayed", false, false, true, true, "finished"},
                    RewardCase{"ClosedEarly", false, true, false, false, "early"},
                    RewardCase{"ForcedWithoutReward", true, false, true, false, "finished"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first round takes the single set failure and the second succeeds. Each round loads an ad of
// its own before it shows.
TEST_F(AdNetworkTest, ShowFailuresComeFirstAndUseTheLoadedAdUp) {
    AdNetworkSettings s;
    s.showFailures = 1;
    AdNetwork& net = make(s);
    int failed = 0, shown = 0;
    net.interstitialShowFailed.subscribe([&](AdError) { ++failed; });
    net.interstitialShowSucceeded.subscribe([&] { ++shown; });
    net.start("key");
    for (int i = 0; i < 2; ++i) {
        net.loadInterstitial();
        advance(1);
        net.showInterstitial("Show_Success");
    }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(adEvents("show"),
              (std::vector<std::string>{"interstitial:failed", "interstitial:shown"}));
}

// Half of four seconds is two: at 1.9 there is no click yet, at 2.1 there is one. The click made
// by hand after that adds nothing, and neither does running on past the ad's end.
TEST_F(AdNetworkTest, WithClicksOnEachAdIsClickedOnceHalfway) {
    AdNetworkSettings s;
    s.clicks = true;
    s.adSeconds = 4;
    AdNetwork& net = make(s);
    int clicks = 0;
    net.interstitialClicked.subscribe([&] { ++clicks; });
    net.start("key");
    net.loadInterstitial();
    advance(1);
    net.showInterstitial("Show_Success");
    advance(1.9);
    EXPECT_EQ(clicks, 0);
    advance(0.2);
    EXPECT_EQ(clicks, 1);
    net.click();
    advance(3);
    EXPECT_EQ(clicks, 1);
}

// With no latency and no fill, the request made inside the failure handler is due at once. It has
// to wait for the next update, or a single update would never return.
TEST_F(AdNetworkTest, ACallerThatAsksAgainOnEveryFailureDoesNotHoldTheUpdate) {
    AdNetworkSettings s;
    s.fillRate = 0;
    s.loadLatencySeconds = 0;
    AdNetwork& net = make(s);
    int failures = 0;
    net.bannerLoadFailed.subscribe([&](AdError) {
        ++failures;
        net.loadBanner(true);
    });
    net.start("key");
    net.loadBanner(true);
    advance(0.1);  // six updates: one failure each
    EXPECT_EQ(failures, 6);
}

TEST_F(AdNetworkTest, AnAppOpenAdShowsOnceAndNotOverAnotherAd) {
    AdNetworkSettings s;
    s.noFillUnits = {"tier-1"};
    AdNetwork& net = make(s);
    net.start("key");
    std::vector<std::shared_ptr<services::AppOpenAd>> ads;
    std::vector<int> errors;
    auto load = [&](const std::string& unit) {
        // The callback brings either an ad or an error. The first unit is set never to fill, and
        // the two loads of the second give two separate ads ready at the same time.
        net.loadAppOpenAd(unit,
                          [&](std::shared_ptr<services::AppOpenAd> ad, std::optional<AdError> e) {
                              if (ad) ads.push_back(ad);
                              if (e) errors.push_back(e->code);
                          });
        advance(1);
    };
    load("tier-1");
    load("tier-2");
    load("tier-2");
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(errors, std::vector<int>{services::AdErrorCode::NoFill});

    int presented = 0, dismissed = 0, failed = 0;
    for (auto& ad : ads) {
        ad->presented.subscribe([&] { ++presented; });
        ad->dismissed.subscribe([&] { ++dismissed; });
        ad->failedToPresent.subscribe([&](AdError) { ++failed; });
    }
    // This ad takes the screen, so the next show fails instead of queueing behind it.
    ads[0]->show();
    ads[1]->show();  // the first is on screen
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(failed, 1);
    // Let go of the shown ad: the network keeps it until it is dismissed.
    ads.erase(ads.begin());
    // The dismissal is still counted through the subscription made earlier, though the test no
    // longer holds the ad.
    EXPECT_TRUE(net.closeAd());
    EXPECT_EQ(dismissed, 1);
    // After the erase, index 0 is the former second ad.
    ads[0]->show();  // it was used by its failed show
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(adEvents("show"),
              (std::vector<std::string>{"app_open:shown", "app_open:failed", "app_open:failed"}));
}

}  // namespace
