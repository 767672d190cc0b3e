// The SDK start-up over a network that comes and goes on a schedule: when the
// services start and in what order, what the no-internet overlay does each
// second, and what InternetSubject hears.

#include "ads/sdk_auto_initializer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "ads/advertisements.h"
#include "ads/ads_fixture.h"
#include "ads/internet_not_available.h"
#include "core/game_messages.h"
#include "core/game_utils.h"
#include "platform/engine/core/application.h"
#include "platform/services/network_reachability.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Online as `online` says for each whole second of real time (the sample of
// second n reads online(n)).
class ScheduledNetwork final : public services::NetworkReachability {
public:
    // Keeps a reference to the engine, whose clock picks the second handed to `online`.
    ScheduledNetwork(engine::Engine& e, std::function<bool(int)> online) : engine_(e), online_(std::move(online)) {}
    bool reachable() const override {
        // Frame times add up to values slightly beside a whole second. Rounding turns 29.9999 into
        // 30, where a plain cast would give 29 and read the wrong entry of the schedule. The
        // unscaled clock keeps moving at a time scale of 0.
        return online_(static_cast<int>(std::lround(engine_.time().unscaledTimeAsDouble())));
    }

private:
    engine::Engine& engine_;
    std::function<bool(int)> online_;
};

class SdkStartTest : public ads_testing::AdsTest {
protected:
    SdkStartTest() {
        engine::GameObject& ads = engine.createObject("Ads");
        ads.addComponent<Tovani::Ads::Advertisements>();
        ads.addComponent<InternetNotAvailable>()->prefab = "UI/Notice";
        // Replaces the app-open start with a log line, so that its place among the "Initialize"
        // lines can be checked in one list.
        Tovani::SdkAutoInitializer::startAppOpenAds = [this] { logs.emplace_back(engine::LogLevel::Log, "app-open"); };
        GameUtils::AddHandler<GameMessages::InternetMessage>(Delegate<GameMessages::InternetMessage>::keyed(
            this, [this](const GameMessages::InternetMessage& m) {
                // The message says whether the device is connected, while the record says whether
                // the overlay is shown, so the value is negated.
                overlay.push_back({second(), !m.isConnected});
            }));
        // `starts()` and `logged()` read this list, so it begins empty once the set-up is done.
        logs.clear();
    }
    // The hook is static and its lambda captures this fixture; left in place, it would write to a
    // destroyed object in a later test.
    ~SdkStartTest() override { Tovani::SdkAutoInitializer::startAppOpenAds = nullptr; }

    // Puts the network in place before the component exists and subscribes before the caller's
    // first tick, so `heard` covers the run from its first sample. Callers may still change the
    // component's switches before they tick.
    Tovani::SdkAutoInitializer& make(std::function<bool(int)> online) {
        engine.setService<services::NetworkReachability>(std::make_shared<ScheduledNetwork>(engine, online));
        auto* sdk = engine.createObject("SDK").addComponent<Tovani::SdkAutoInitializer>();
        sdk->InternetSubject.asObservable().subscribe([this](bool v) { heard.push_back(v); });
        return *sdk;
    }
    // Rounds in the same way as ScheduledNetwork, so recorded seconds and schedule seconds name
    // the same sample.
    int second() const { return static_cast<int>(std::lround(engine.time().unscaledTimeAsDouble())); }
    // The service start lines, in order.
    std::vector<std::string> starts() const {
        // Picks out the start lines by prefix and leaves other log output aside, so an unrelated
        // message does not break the comparison of the order.
        std::vector<std::string> out;
        for (auto& [level, text] : logs)
            if (text == "app-open" || text.rfind("Initialize ", 0) == 0) out.push_back(text);
        return out;
    }

    struct Change {
        int second;
        bool shown;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> overlay;  // each change of the no-internet overlay
    std::vector<bool> heard;      // what InternetSubject passed on
};

// A network schedule and what a run over it must produce. `heard` lists values without times,
// while `overlay` holds the second of each change as well.
struct ScheduleCase {
    const char* name;
    std::function<bool(int)> online;
    // 0 stops the game clock while real time goes on.
    float timeScale;
    std::optional<int> startSecond;  // none: nothing starts
    std::vector<bool> heard;
    std::vector<std::pair<int, bool>> overlay;  // (second, shown)
};

class SdkScheduleTest : public SdkStartTest, public testing::WithParamInterface<ScheduleCase> {};

TEST_P(SdkScheduleTest, ServicesStartOnTheFirstOnlineSecondOfTheFirstMinuteAndTheOverlayFollowsEverySample) {
    const ScheduleCase& c = GetParam();
    engine.time().setTimeScale(c.timeScale);
    Tovani::SdkAutoInitializer& sdk = make(c.online);
    std::optional<int> startedAt;
    // These are 4200 frames, seventy seconds at sixty frames a second: enough to pass the
    // sixty-second limit and still see a network that comes back at second 61.
    for (int frame = 0; frame < 70 * 60; ++frame) {
        engine.tick();
        // Only the first frame with running services is noted; without the check on `startedAt`
        // the value would move on to the last second of the run.
        if (!startedAt && sdk.servicesStarted()) startedAt = second();
    }
    EXPECT_EQ(startedAt, c.startSecond);
    if (c.startSecond)
        EXPECT_THAT(starts(), ElementsAre("Initialize AppTrackingTransparency", "app-open",
                                          "Initialize Advertisements", "Initialize CloudServicesManager"));
    else
        EXPECT_TRUE(starts().empty());
    // A run without a start must report the timeout exactly once, and a run with a start must not
    // report it.
    EXPECT_EQ(logged("SdkAutoInitializer: timed out: no network within 60 s; ads, app-open ads and analytics "
                     "stay off for this run"),
              c.startSecond ? 0 : 1);
    EXPECT_THAT(heard, ElementsAreArray(c.heard));
    std::vector<Change> want;
    for (auto [s, shown] : c.overlay) want.push_back({s, shown});
    EXPECT_EQ(overlay, want);
    // Checked in all the schedules, so keeping the screen awake may not depend on the network or
    // on the services having started.
    EXPECT_EQ(engine::application().sleepTimeout(), engine::kSleepTimeoutNeverSleep);
}

// Repeated samples of the same state add nothing to either list. In Flapping, second 1 is offline
// (false, shown), 2 is online (true, hidden), 3 changes nothing, 4 is offline, 5 online, 6
// offline, and from 7 on it stays online: six values heard and six overlay changes, with one start
// at second 2. OnlineAtLaunch passes on true but sends no overlay message, as nothing was shown.
// In OnlineAfter61s the start has been given up, yet the samples continue and the overlay still
// goes away.
INSTANTIATE_TEST_SUITE_P(
    Networks, SdkScheduleTest,
    testing::Values(
        ScheduleCase{"OnlineAtLaunch", [](int) { return true; }, 1, 1, {true}, {}},
        // The game clock stopped (a full-screen ad): the samples go on in real time.
        ScheduleCase{"OnlineAfter30sWithTheClockStopped", [](int s) { return s >= 30; }, 0, 30, {false, true},
                     {{1, true}, {30, false}}},
        // The sixtieth sample is the last one the start waits for.
        ScheduleCase{"OnlineAt60s", [](int s) { return s >= 60; }, 1, 60, {false, true}, {{1, true}, {60, false}}},
        ScheduleCase{"OnlineAfter61s", [](int s) { return s >= 61; }, 1, std::nullopt, {false, true},
                     {{1, true}, {61, false}}},
        ScheduleCase{"Flapping",
                     [](int s) { return s == 2 || s == 3 || s == 5 || s >= 7; }, 1, 2,
                     {false, true, false, true, false, true},
                     {{1, true}, {2, false}, {4, true}, {5, false}, {6, true}, {7, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdkStartTest, OnlyTheSwitchedOnServicesStart) {
    Tovani::SdkAutoInitializer& sdk = make([](int) { return true; });
    // The switches are cleared after the component is added but before the first tick, in time for
    // the start at second 1. The analytics service is left switched on, so one start line remains.
    sdk.initAppTrackingTransparency = false;
    sdk.initAppOpenAd = false;
    sdk.initAdvertisement = false;
    runSeconds(2);
    EXPECT_THAT(starts(), ElementsAre("Initialize CloudServicesManager"));
}

TEST_F(SdkStartTest, TheWaitAndTheSamplesEndWithTheComponent) {
    Tovani::SdkAutoInitializer& sdk = make([](int s) { return s >= 20; });
    // Stopping half a second after the tenth sample keeps the destruction clear of a sampling
    // moment.
    runSeconds(10.5);
    engine.destroy(sdk.gameObject());
    // Takes the clock to about 70 seconds, past both the return of the network at 20 and the
    // sixty-second limit. A sample still running would add {20, false} to the overlay, and a wait
    // still running would start the services.
    runSeconds(60);
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(overlay, (std::vector<Change>{{1, true}}));
    EXPECT_THAT(heard, ElementsAre(false));
    EXPECT_EQ(logged("SdkAutoInitializer: timed out: no network within 60 s; ads, app-open ads and analytics "
                     "stay off for this run"),
              0);
}

TEST_F(SdkStartTest, WithoutANetworkServiceTheDeviceCountsAsOffline) {
    // `make()` is not used here because it would install a network of its own.
    engine.setService<services::NetworkReachability>(nullptr);
    auto* sdk = engine.createObject("SDK").addComponent<Tovani::SdkAutoInitializer>();
    runSeconds(3);
    EXPECT_FALSE(sdk->servicesStarted());
    // Three offline samples in a row give one change, at the first of them.
    EXPECT_EQ(overlay, (std::vector<Change>{{1, true}}));
}

}  // namespace
