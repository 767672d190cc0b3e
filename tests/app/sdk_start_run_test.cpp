// The shipped game's start of the outside services, headless: online by
// default, so they start a second in and in order; offline by the "network"
// setting, nothing starts and the wait times out after a minute; and a link setting that is
// no https:// address stops the run before anything opens.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_run_support.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::runGame;

// Boils a run's trace down to its service startup messages, so the tests can check what started,
// in which order and at what time.
class SdkStartRunTest : public testing_support::GameRunTest {
protected:
    struct Line {
        double t;
        std::string text;
    };
    // Keeps the trace's order and each event's own time. The "Initialize" messages must match in
    // full, while anything after the "SdkAutoInitializer: " prefix is accepted. A startup message
    // worded differently is dropped silently, so a new service has to be added here before the
    // tests can notice it.
    std::vector<Line> starts(const std::string& trace) {
        std::vector<Line> out;
        for (auto& e : readTrace(trace)) {
            if (e["kind"] != "log") continue;
            const std::string text = e["text"];
            // AppOpenAdManager is matched although no test expects it: if it did start, the extra
            // line would break the exact lists below.
            if (text == "Initialize AppTrackingTransparency" || text == "Initialize AppOpenAdManager" ||
                text == "Initialize Advertisements" ||
                text == "Initialize CloudServicesManager" || text.rfind("SdkAutoInitializer: ", 0) == 0)
                out.push_back({e["t"].get<double>(), text});
        }
        return out;
    }
};

TEST_F(SdkStartRunTest, HeadlessRunsCountAsOnlineAndStartTheServicesASecondInInOrder) {
    auto r = runGame("--headless --max-seconds 3 --trace '" + path("t.jsonl") + "' " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<Line> lines = starts("t.jsonl");
    std::vector<std::string> texts;
    for (auto& l : lines) texts.push_back(l.text);
    // ElementsAre compares the whole list, so a missing, additional or reordered line fails.
    EXPECT_THAT(texts, ElementsAre("SdkAutoInitializer: the network is reachable; starting the services",
                                   "Initialize AppTrackingTransparency",
                                   "SdkAutoInitializer: no app-open ads without the ad network",
                                   "Initialize Advertisements",
                                   "Initialize CloudServicesManager"));
    // The check above lets the test go on after a failure, so this one stops it before lines[0] is
    // read from an empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].t, 1.0, 0.05);
}

TEST_F(SdkStartRunTest, OfflineNothingStartsAndAfterAMinuteTheWaitTimesOut) {
    write("settings.json", R"({"network": "offline", "minLoadingTime": 0})");
    // 62 seconds leaves room for the message expected at 60.
    auto r = runGame("--headless --max-seconds 62 --settings '" + path("settings.json") + "' --trace '" +
                     path("t.jsonl") + "' " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<Line> lines = starts("t.jsonl");
    // One line in total means the timeout was reported once and no "Initialize" message came
    // before or after it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text,
              "SdkAutoInitializer: timed out: no network within 60 s; ads, app-open ads and analytics stay off for "
              "this run");
    EXPECT_NEAR(lines[0].t, 60.0, 0.05);
}

TEST_F(SdkStartRunTest, ALinkSettingThatIsNoHttpsAddressStopsTheRunNamingIt) {
    // Pairs a settings file's content with the error it must produce; the last case covers an
    // unknown "network" value rather than a link.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"storeLink": "http://store.example/app"})", "setting \"storeLink\" must be an https:// address"},
        {R"({"privacyPolicyUrl": "file:///etc/passwd"})", "setting \"privacyPolicyUrl\" must be an https:// address"},
        {R"({"network": "maybe"})", "setting \"network\" must be \"system\", \"online\" or \"offline\""},
    };
    for (const auto& [settings, message] : cases) {
        write("bad.json", settings);
        auto r = runGame("--headless --max-frames 1 --settings '" + path("bad.json") + "' " + dataArg());
        // EXPECT rather than ASSERT, so one failing case doesn't hide the rest; the printed
        // settings tell which case failed.
        EXPECT_EQ(r.status, 2) << settings;
        EXPECT_THAT(r.output, HasSubstr(message));
        EXPECT_THAT(r.output, HasSubstr("bad.json"));
    }
}

}  // namespace
