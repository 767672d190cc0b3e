// Plays the real game headless over the simulated ad network: the app-open ad
// of the first loading screen; three levels with the banner, an interstitial
// after each Next (held back by the capping time), a hint bought with a
// rewarded video and a level skipped with one; and the same at 0 % fill,
// where nothing is granted.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_run_support.h"

namespace {

using json = nlohmann::json;
using testing_support::eventsWith;
using testing_support::inOrder;
using testing_support::runGame;
using testing_support::Trace;

// Runs the game on files written into the fixture's folder and judges it by exit status and trace.
// script() builds the player's steps, play() runs them at full or no fill, and ad() builds the
// patterns that the trace is searched for.
class AdsRunTest : public testing_support::GameRunTest {
protected:
    // The first three shipped levels solved by their scripts, a hint bought on
    // the second, a wait on the third that outlasts the capping time, then a
    // skip of the fourth.
    // `filled`: the hint's video plays, so its popup comes and is closed.
    std::string script(bool filled) const {
        const std::vector<std::string> keys = testing_support::shippedLevels();
        EXPECT_GE(keys.size(), 4u);
        json steps =
            json::array({{{"waitFor", {{"kind", "level"}, {"action", "started"}, {"timeout", 20}}}},
                         {{"wait", 2}}});
        // i is the index of the level on screen. Each round ends with a click on Next, so after i
        // = 2 the fourth level, keys[3], is up for the skip.
        for (int i = 0; i < 3; ++i) {
            // The popup comes after the video, so its 10 s timeout has to span the 3 s ad duration
            // that play() sets.
            if (i == 1 && filled)
                for (const json& step : json::parse(R"([
                  {"click": "Hint Button"},
                  {"waitFor": {"kind": "popup", "name": "HintPopup", "action": "show", "timeout": 10}},
                  {"wait": 1},
                  {"click": "Hint OK"},
                  {"wait": 0.5}])"))
                    steps.push_back(step);
            // At no fill the popup does not come and a waitFor on it would run into its timeout. A
            // plain wait takes its place and gives the notice time to appear.
            if (i == 1 && !filled)
                for (const json& step : json::parse(R"([{"click": "Hint Button"}, {"wait": 4}])"))
                    steps.push_back(step);
            // play() stores a capping time of 15 s. The interstitial after the first Next starts
            // it, the second Next falls inside it and is refused, and these 20 s alone outlast it,
            // so the third Next shows an ad again.
            if (i == 2) steps.push_back({{"wait", 20}});
            const json solution = testing_support::levelScript(keys[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(solution.is_array() && !solution.empty());
            // Leaves out the solution's step 0. The level's start has already been awaited here,
            // by the script's first step or at the end of the previous round.
            for (std::size_t k = 1; k < solution.size(); ++k) steps.push_back(solution[k]);
            for (const json& step : json::parse(R"([
              {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
              {"wait": 1.2},
              {"click": "Next Button"},
              {"waitFor": {"kind": "level", "action": "started", "timeout": 15}},
              {"wait": 1}])"))
                steps.push_back(step);
            // An interstitial that shows closes by itself; wait for its completion.
            steps.push_back({{"wait", 5}});
        }
        // At full fill the 6 s after the click outlast the 3 s video, so the reward and the start
        // of the next level come before the quit.
        for (const json& step : json::parse(R"([
          {"click": "Skip Button"},
          {"wait": 6},
          {"quit": true}])"))
            steps.push_back(step);
        return steps.dump();
    }
    // Plays one run and returns its trace. The name keeps the script, settings, data folder and
    // trace of one run apart from another's. The two kinds of run differ in the fill rate and in
    // the hint steps of the script, nothing else.
    Trace play(const std::string& name, bool filled) {
        const std::string settings = filled ? R"("adFillRate": 1)" : R"("adFillRate": 0)";
        write(name + ".json", script(filled));
        const std::string common =
            R"("minLoadingTime": 0, "enableAds": true, "adNetwork": true, "adDurationSeconds": 3)";
        write(name + "-settings.json", "{" + common + ", " + settings + "}");
        // Consent answered, the tutorial done, and 15 s between interstitials.
        const std::string prefs = R"("ACCEPT_CONSENT": {"int": 1}, "IsDoneTutorial": {"int": 1},
                                     "ad_capping_time": {"int": 15})";
        write(name + "/prefs.json", R"({"format": 1, "values": {)" + prefs + "}}");
        auto r = runGame("--headless --max-seconds 150 --script '" + path(name + ".json") +
                         "' --trace '" + path(name + ".jsonl") + "' --settings '" +
                         path(name + "-settings.json") + "' " + dataArg(name));
        // GoogleTest's ASSERT macros return without a value and cannot be used in a function that
        // returns a Trace. A failed run is therefore recorded here and its trace still read.
        EXPECT_EQ(r.status, 0) << r.output;
        return readTrace(name + ".jsonl");
    }
    // Builds a partial event: fields left out are not compared. An empty outcome is left out, so
    // ad("show", "interstitial") counts shows whatever their outcome, while "shown" as third
    // argument narrows the match.
    static json ad(const std::string& action, const std::string& format,
                   const std::string& outcome = "") {
        json e = {{"kind", "ad"}, {"action", action}, {"format", format}};
        if (!outcome.empty()) e["outcome"] = outcome;
        return e;
    }
};

// In these request patterns the kind of ad is the action and the placement tells the requests
// apart. In the events of the ad itself, built by ad(), the kind of ad is the format.
const json kHintRequest = {
    {"kind", "ad"}, {"action", "rewarded"}, {"placement", "Click Show Hint"}};
const json kSkipRequest = {{"kind", "ad"}, {"action", "rewarded"}, {"placement", "Skip_Level"}};
const json kNext = {{"kind", "ad"}, {"action", "interstitial"}, {"placement", "Show_Success"}};
const json kHintShown = {{"kind", "popup"}, {"name", "HintPopup"}, {"action", "show"}};
// The refusal and the notice are recognised by their log text, so a new wording in the game has to
// be repeated here.
const json kRefused = {{"kind", "log"},
                       {"text", "Interstitial not available or not ready Capping-Time"}};
const json kNotice = {{"kind", "log"},
                      {"text", "AdsNotAvailable: no ad to show, the notice is up"}};

TEST_F(AdsRunTest, AtFullFillEveryAdComesInTheOrderOfPlay) {
    const Trace trace = play("full", true);
    const std::vector<std::string> keys = testing_support::shippedLevels();
    // Matches the level's key, so the sequence below also proves that the levels follow the
    // shipped order.
    auto started = [&keys](std::size_t i) {
        return json{{"kind", "level"}, {"action", "started"}, {"key", keys[i]}};
    };
    // The next level starts under the curtain before the interstitial shows.
    EXPECT_TRUE(inOrder(trace, {started(0),
                                ad("impression", "banner"),
                                kNext,
                                started(1),
                                ad("show", "interstitial", "shown"),
                                ad("close", "interstitial", "finished"),
                                kHintRequest,
                                ad("show", "rewarded", "shown"),
                                ad("reward", "rewarded", "earned"),
                                ad("close", "rewarded", "finished"),
                                kHintShown,
                                kNext,
                                kRefused,
                                started(2),
                                kNext,
                                started(3),
                                ad("show", "interstitial", "shown"),
                                ad("close", "interstitial", "finished"),
                                kSkipRequest,
                                ad("show", "rewarded", "shown"),
                                ad("reward", "rewarded", "earned"),
                                ad("close", "rewarded", "finished"),
                                started(4)}));
    // inOrder lets other events come in between, so the counts are what catches a surplus ad. Of
    // the three Next requests one is refused and two show: 3 = 1 + 2.
    EXPECT_EQ(eventsWith(trace, kNext).size(), 3u);
    EXPECT_EQ(eventsWith(trace, ad("show", "interstitial")).size(), 2u);
    EXPECT_EQ(eventsWith(trace, kRefused).size(), 1u);
    EXPECT_EQ(eventsWith(trace, kNotice).size(), 0u);
    // The banner went up once and stayed.
    EXPECT_EQ(eventsWith(trace, ad("impression", "banner")).size(), 1u);
    EXPECT_EQ(eventsWith(trace, ad("close", "banner")).size(), 0u);
}

TEST_F(AdsRunTest, AtNoFillTheNoticeShowsAndNothingIsGranted) {
    const Trace trace = play("none", false);
    const std::vector<std::string> keys = testing_support::shippedLevels();
    EXPECT_TRUE(inOrder(trace, {kHintRequest, kNotice}));
    // The skip is requested long after the hint, so the notice found behind it cannot be the one
    // the hint raised.
    EXPECT_TRUE(inOrder(trace, {kSkipRequest, kNotice}));
    EXPECT_EQ(eventsWith(trace, kHintShown).size(), 0u);
    EXPECT_EQ(eventsWith(trace, {{"kind", "ad"}, {"action", "show"}}).size(), 0u);
    EXPECT_EQ(eventsWith(trace, {{"kind", "ad"}, {"action", "reward"}}).size(), 0u);
    EXPECT_EQ(eventsWith(trace, ad("impression", "banner")).size(), 0u);
    // Every Next goes straight on; the skip moved nothing.
    EXPECT_EQ(eventsWith(trace, kNext).size(), 3u);
    // The third Next started keys[3], the level being skipped, so a granted skip would show up as
    // a start of keys[4].
    EXPECT_EQ(
        eventsWith(trace, {{"kind", "level"}, {"action", "started"}, {"key", keys[4]}}).size(), 0u);
}

TEST_F(AdsRunTest, TheFirstLoadingScreenShowsAnAppOpenAdAtItsFirstReportAfterFiveSeconds) {
    // The loading screen's own minimum time (6 s), no script.
    write("aoa-settings.json", R"({"enableAds": true, "adNetwork": true, "adDurationSeconds": 2})");
    write("aoa/prefs.json", R"({"format": 1, "values": {"ACCEPT_CONSENT": {"int": 0}}})");
    // The 9 s leave room for the whole sequence: the ad runs from about 5 s to 7 s, and loading
    // lasts at least 6 s. The main scene is therefore activated while the ad is still up, and the
    // close and the next request follow it.
    auto r = runGame("--headless --max-seconds 9 --trace '" + path("aoa.jsonl") + "' --settings '" +
                     path("aoa-settings.json") + "' " + dataArg("aoa"));
    ASSERT_EQ(r.status, 0) << r.output;
    const Trace trace = readTrace("aoa.jsonl");
    const Trace shown = eventsWith(trace, ad("show", "app_open", "shown"));
    ASSERT_EQ(shown.size(), 1u);
    // The report of the frame that passes 5 s of game clock.
    EXPECT_NEAR(shown[0]["t"].get<double>(), 5.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(shown[0]["unit"], "sim-app-open-tier-1");
    EXPECT_TRUE(inOrder(trace, {shown[0],
                                {{"kind", "scene"}, {"action", "activated"}, {"name", "Main"}},
                                ad("close", "app_open", "finished"),
                                ad("request", "app_open")}));
}

// One settings file that has to be refused. The name becomes part of the test's name, where
// GoogleTest accepts letters, digits and underscores.
struct BadAdSetting {
    const char* name;
    const char* settings;
    const char* error;  // the line the run prints
};

class BadAdSettingTest : public AdsRunTest, public testing::WithParamInterface<BadAdSetting> {};

TEST_P(BadAdSettingTest, IsRefusedBeforeTheRunNamingTheFileAndTheKey) {
    write("settings.json", GetParam().settings);
    // One frame is enough: should the setting be accepted after all, the run ends soon and the
    // status check fails.
    auto r = runGame("--headless --max-frames 1 --settings '" + path("settings.json") + "'");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(path("settings.json") + ": " + GetParam().error), std::string::npos)
        << r.output;
}

// Each case breaks one rule: 2 lies above the range, "not-hex!" has 8 characters and not all of
// them hexadecimal, and the list's second entry is a number, reported by its index counted from 0.
INSTANTIATE_TEST_SUITE_P(
    Settings, BadAdSettingTest,
    testing::Values(BadAdSetting{"FillRate", R"({"adFillRate": 2})",
                                 "setting \"adFillRate\" must be from 0 to 1"},
                    BadAdSetting{"TestAppKey", R"({"adTestAppKey": "not-hex!"})",
                                 "setting \"adTestAppKey\" must be 9 hexadecimal digits"},
                    BadAdSetting{"NoFillUnits", R"({"adNoFillUnits": ["tier-1", 2]})",
                                 "setting \"adNoFillUnits\" [1] must be a text (an ad unit)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
