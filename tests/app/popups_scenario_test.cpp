// Plays the shipped game headless through the HUD, the hint and win popups,
// the transition, the ad stand-ins and their notices, and checks each
// scenario from the trace, the stored preferences and the screenshots.
//
// Runs are deterministic: where a screenshot must catch a moment, the script
// is played once to learn when its steps run, then again with the shots.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_run_support.h"
#include "platform/engine/render/texture.h"
#include "platform/media/sdl_media_source.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing_support::eventsWith;
using testing_support::inOrder;
using testing_support::runGame;
using testing_support::Trace;

constexpr const char* kLoadingOff = R"("minLoadingTime": 0)";
// Headless runs have ads off unless asked; these ask for them, shown by the
// stand-in's panels, or with no provider at all.
constexpr const char* kStandIn = R"("enableAds": true, "adStandIn": true)";
constexpr const char* kNoProvider = R"("enableAds": true)";

struct Shot {
    std::string name;
    double at;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(Rgb o, int tolerance = 24) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};

const Rgb kCoral{0xFF, 0x5A, 0x5F};     // the video badge
const Rgb kInk{0x3B, 0x2A, 0x6B};       // the ads-not-available toast
const Rgb kNight{0x1E, 0x1A, 0x2E};     // the stand-in ad panels
const Rgb kWhite{0xFF, 0xFF, 0xFF};     // popup panels
const Rgb kPurple{0x6A, 0x4F, 0xC7};    // the win text

// The video badge of the hint button, in screen pixels (y down).
constexpr int kBadgeX = 205, kBadgeY = 1648;

class PopupsScenarioTest : public testing_support::GameRunTest {
protected:
    // Plays `script` headless with `settings` (JSON members, minLoadingTime 0
    // added) on the data folder `data`; the run must end cleanly.
    Trace play(const std::string& name, const std::string& script, const std::string& settings = "",
               const std::string& data = "data", const std::vector<Shot>& shots = {},
               const std::string& extra = "") {
        write(name + ".json", script);
        write(name + "-settings.json", "{" + std::string(kLoadingOff) + (settings.empty() ? "" : ", ") + settings + "}");
        std::string args = "--headless --max-seconds 90 --script '" + path(name + ".json") + "' --trace '" +
                           path(name + ".jsonl") + "' --settings '" + path(name + "-settings.json") + "' " +
                           dataArg(data) + " " + extra;
        for (const Shot& s : shots) args += " --screenshot '" + path(s.name) + "' --at " + std::to_string(s.at);
        auto r = runGame(args);
        EXPECT_EQ(r.status, 0) << name << ":\n" << r.output;
        return readTrace(name + ".jsonl");
    }
    // Stores `values` (name -> int) as the data folder's preferences, as a
    // player's earlier sessions would have left them.
    void storePrefs(const std::string& data, const json& values) {
        json file = {{"format", 1}, {"values", json::object()}};
        for (auto& [key, value] : values.items()) {
            if (value.is_string())
                file["values"][key] = {{"string", value}};
            else
                file["values"][key] = {{"int", value}};
        }
        write(data + "/prefs.json", file.dump());
    }
    json storedPrefs(const std::string& data = "data") {
        auto r = runGame("--print-prefs " + dataArg(data));
        EXPECT_EQ(r.status, 0) << r.output;
        auto start = r.output.find('{');
        if (start == std::string::npos) return json::object();
        return json::parse(r.output.substr(start), nullptr, false);
    }
    // When script step `step` ran.
    static double stepTime(const Trace& trace, int step) {
        for (const json& e : trace)
            if (e["kind"] == "script" && e["step"] == step) return e["t"];
        ADD_FAILURE() << "step " << step << " did not run";
        return 0;
    }
    static int countOf(const Trace& trace, const json& fields) {
        return static_cast<int>(eventsWith(trace, fields).size());
    }
    Rgb pixel(const std::string& shot, int x, int y) {
        auto loaded = media_.loadPng(dir / shot);
        EXPECT_TRUE(loaded) << shot << ": " << loaded.error;
        if (!loaded) return {};
        const engine::Rgba8 p = loaded.image->pixels()[static_cast<std::size_t>(y) * loaded.image->width() + x];
        return {p.r, p.g, p.b};
    }
    // Pixels of `shot` within the box that are near `colour`.
    int pixelsNear(const std::string& shot, int left, int top, int right, int bottom, Rgb colour) {
        auto loaded = media_.loadPng(dir / shot);
        EXPECT_TRUE(loaded) << shot << ": " << loaded.error;
        if (!loaded) return 0;
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const engine::Rgba8 p = loaded.image->pixels()[static_cast<std::size_t>(y) * loaded.image->width() + x];
                if (Rgb{p.r, p.g, p.b}.near(colour, 30)) ++n;
            }
        return n;
    }

private:
    media::SdlMediaSource media_;
};

const json kLevel2Started = {{"kind", "level"}, {"action", "started"}, {"key", "Level2"}};
const json kLevel3Started = {{"kind", "level"}, {"action", "started"}, {"key", "Level3"}};
const json kHintShown = {{"kind", "popup"}, {"name", "HintPopup"}, {"action", "show"}};
const json kHintVideo = {{"kind", "ad"}, {"action", "rewarded"}, {"placement", "Click Show Hint"}};

// First level: the free hint. Second level: the hint bought with the
// stand-in's rewarded video, then asked for again.
constexpr const char* kHints = R"([
  {"waitFor": {"kind": "level", "action": "started", "key": "Level2", "timeout": 20}},
  {"wait": 1},
  {"click": "Hint Button"},
  {"wait": 1},
  {"click": "Hint OK"},
  {"wait": 0.5},
  {"tap": [-2.6, -1.9]},
  {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
  {"wait": 1},
  {"click": "Next Button"},
  {"wait": 1},
  {"click": "Close Ad"},
  {"wait": 1},
  {"click": "Hint Button"},
  {"wait": 1},
  {"click": "Close Ad"},
  {"wait": 1},
  {"click": "Hint OK"},
  {"wait": 1},
  {"click": "Hint Button"},
  {"wait": 1},
  {"quit": true}
])";

TEST_F(PopupsScenarioTest, TheFirstHintIsFreeAndLaterOnesCostOneVideoPerLevel) {
    Trace first = play("hints", kHints, kStandIn, "learn");
    // The first level's hint opens without a video.
    Trace firstHint = eventsWith(first, kHintShown);
    ASSERT_EQ(firstHint.size(), 3u);
    Trace videos = eventsWith(first, kHintVideo);
    ASSERT_EQ(videos.size(), 1u);  // one video for the second level; the second tap needs none
    EXPECT_TRUE(inOrder(first, {kLevel2Started, kHintShown, kLevel3Started, kHintVideo, kHintShown, kHintShown}));
    // Bought: the hint opens when the video has been watched to its end (closed).
    EXPECT_GT(firstHint[1]["t"].get<double>(), videos[0]["t"].get<double>() + 0.5);

    // The badge: absent on the first level, on the second until bought.
    const std::vector<Shot> shots = {{"free.png", stepTime(first, 2) - 0.05},
                                     {"unbought.png", stepTime(first, 13) - 0.05},
                                     {"bought.png", stepTime(first, 19) - 0.05}};
    Trace again = play("hints", kHints, kStandIn, "shots", shots);
    EXPECT_EQ(countOf(again, {{"kind", "screenshot"}}), 3);
    EXPECT_FALSE(pixel("free.png", kBadgeX, kBadgeY).near(kCoral));
    EXPECT_TRUE(pixel("unbought.png", kBadgeX, kBadgeY).near(kCoral));
    EXPECT_FALSE(pixel("bought.png", kBadgeX, kBadgeY).near(kCoral));
}

TEST_F(PopupsScenarioTest, TheStartUpHandAndTheIdleHandLeaveOneHandAndATapRemovesIt) {
    Trace trace = play("hands", R"([
      {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
      {"wait": 21},
      {"click": "Hint Button"},
      {"wait": 0.5},
      {"quit": true}
    ])");
    EXPECT_EQ(countOf(trace, {{"kind", "log"}, {"text", "show tutorial"}}), 2);
    Trace placed = eventsWith(trace, {{"kind", "tutorial"}, {"action", "placed"}});
    Trace removed = eventsWith(trace, {{"kind", "tutorial"}, {"action", "removed"}});
    ASSERT_EQ(placed.size(), 2u);
    ASSERT_EQ(removed.size(), 2u);
    // The idle hand replaced the start-up one; the tap took the last one away.
    EXPECT_GT(placed[1]["t"].get<double>(), 20);
    EXPECT_EQ(removed[0]["t"], placed[1]["t"]);
    EXPECT_NEAR(removed[1]["t"].get<double>(), stepTime(trace, 2), 0.02);
}

struct SkipCase {
    const char* name;
    json prefs;   // as stored before the run
    json after;   // the counters written by the skip
    bool frontierMoves;
};

class SkipScenarioTest : public PopupsScenarioTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(SkipScenarioTest, ASkipMovesTheCountersAsTheWinWouldAndGoesStraightOn) {
    storePrefs("data", GetParam().prefs);
    Trace trace = play("skip", R"([
      {"waitFor": {"kind": "level", "action": "started", "key": "Level2", "timeout": 20}},
      {"wait": 0.5},
      {"click": "Skip Button"},
      {"waitFor": {"kind": "level", "action": "started", "key": "Level3", "timeout": 10}},
      {"wait": 1.5},
      {"quit": true}
    ])", R"("enableAds": false)");
    EXPECT_EQ(countOf(trace, {{"kind", "ad"}, {"action", "rewarded"}, {"placement", "Skip_Level"}}), 1);
    // The skip's own writes are the first ones (quitting writes the frontier rule after them).
    for (auto& [key, value] : GetParam().after.items()) {
        Trace writes = eventsWith(trace, {{"kind", "prefs"}, {"action", "set"}, {"key", key}});
        ASSERT_FALSE(writes.empty()) << key;
        EXPECT_EQ(writes[0]["value"], value) << key;
    }
    const int frontierWrites = countOf(trace, {{"kind", "prefs"}, {"key", "levelUnlockAmount"}});
    const int winWrites = countOf(trace, {{"kind", "prefs"}, {"key", "LevelWinAmount"}});
    EXPECT_EQ(frontierWrites > 0, GetParam().frontierMoves);
    EXPECT_EQ(winWrites > 0, GetParam().frontierMoves);
    // Not a win: no win popup, no completion, no completion event.
    EXPECT_EQ(countOf(trace, {{"kind", "popup"}, {"name", "WinPopup"}}), 0);
    EXPECT_EQ(countOf(trace, {{"kind", "level"}, {"action", "completed"}}), 0);
    EXPECT_EQ(countOf(trace, {{"kind", "analytics"}, {"event", "level_engage_passed"}}), 0);
    EXPECT_TRUE(inOrder(trace, {{{"kind", "popup"}, {"name", "TransitionPopup"}, {"action", "show"}},
                                {{"kind", "level"}, {"action", "loaded"}, {"key", "Level3"}},
                                {{"kind", "popup"}, {"name", "TransitionPopup"}, {"action", "hide"}}}));
}

INSTANTIATE_TEST_SUITE_P(
    Progress, SkipScenarioTest,
    testing::Values(SkipCase{"AtTheFrontier", {{"IsDoneTutorial", 1}},
                             {{"CurrentLevel", 1}, {"CurrentLevelDisplayKey", 1}, {"levelUnlockAmount", 1}, {"LevelWinAmount", 1}},
                             true},
                    SkipCase{"OnAReplay",
                             {{"IsDoneTutorial", 1}, {"levelUnlockAmount", 2}, {"LevelWinAmount", 2}},
                             {{"CurrentLevel", 1}, {"CurrentLevelDisplayKey", 1}},
                             false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupsScenarioTest, NextPressedTwiceLoadsOneLevelUnderACurtainThatRunsWhileTheGameIsPaused) {
    Trace trace = play("next", R"([
      {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
      {"tap": [-2.6, -1.9]},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"wait": 0.6},
      {"click": "Next Button"},
      {"click": "Next Button"},
      {"wait": 2},
      {"click": "Close Ad"},
      {"wait": 1},
      {"quit": true}
    ])", kStandIn);
    EXPECT_EQ(countOf(trace, {{"kind", "ad"}, {"action", "interstitial"}}), 1);
    EXPECT_EQ(countOf(trace, {{"kind", "level"}, {"action", "loaded"}, {"key", "Level3"}}), 1);
    EXPECT_EQ(countOf(trace, {{"kind", "popup"}, {"name", "WinPopup"}, {"action", "hide"}}), 1);
    Trace shown = eventsWith(trace, {{"kind", "popup"}, {"name", "TransitionPopup"}, {"action", "show"}});
    ASSERT_EQ(shown.size(), 1u);
    // The stand-in pauses the game from the interstitial's request until its
    // panel closes; the curtain and the next level's start still get through.
    const json paused = {{"kind", "log"}, {"text", "StandInAds: the game is paused for the ad"}};
    const json resumed = {{"kind", "log"}, {"text", "StandInAds: the game goes on"}};
    const json hidden = {{"kind", "popup"}, {"name", "TransitionPopup"}, {"action", "hide"}};
    EXPECT_TRUE(inOrder(trace, {shown[0], paused, kLevel3Started, hidden, resumed}));
    Trace hides = eventsWith(trace, hidden);
    ASSERT_EQ(hides.size(), 2u);  // the first level's curtain, then this one's
    EXPECT_NEAR(hides[1]["t"].get<double>() - shown[0]["t"].get<double>(), 0.5, 0.04);
}

TEST_F(PopupsScenarioTest, TheWinTextIsRevealedOverOneSecond) {
    const char* script = R"([
      {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
      {"tap": [-2.6, -1.9]},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"wait": 2},
      {"quit": true}
    ])";
    Trace first = play("reveal", script, "", "learn");
    Trace shown = eventsWith(first, {{"kind", "popup"}, {"name", "WinPopup"}, {"action", "show"}});
    ASSERT_EQ(shown.size(), 1u);
    const double at = shown[0]["t"];
    play("reveal", script, "", "shots",
         {{"part.png", at + 0.6}, {"whole.png", at + 1.05}, {"later.png", at + 1.6}});
    // The win text's box on the card, between the stars and Next.
    const int part = pixelsNear("part.png", 130, 1450, 950, 1630, kPurple);
    const int whole = pixelsNear("whole.png", 130, 1450, 950, 1630, kPurple);
    const int later = pixelsNear("later.png", 130, 1450, 950, 1630, kPurple);
    EXPECT_GT(part, 0);
    EXPECT_LT(part, whole * 9 / 10);
    EXPECT_EQ(whole, later);
}

TEST_F(PopupsScenarioTest, ADuplicateRegistrationWarnsOncePerExtraEntryAndTheGamePlays) {
    // A copy of the game's content whose popup manager lists the HUD and the hint popup twice more.
    const fs::path assets = dir / "assets";
    fs::copy(fs::path(BT_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ifstream in(assets / "scenes" / "Main.json");
    std::stringstream text;
    text << in.rdbuf();
    json scene = json::parse(text.str(), nullptr, true, true);
    for (json& object : scene["objects"])
        for (json& component : object["components"])
            if (component["type"] == "UIManager") {
                component["popupProperties"].push_back({{"popup", {{"ref", "hud"}}}});
                component["popupProperties"].push_back({{"prefab", "UI/Popups/Hint"}});
            }
    std::ofstream(assets / "scenes" / "Main.json") << scene.dump(1);
    Trace trace = play("duplicates", R"([
      {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
      {"wait": 1},
      {"click": "Hint Button"},
      {"wait": 0.5},
      {"quit": true}
    ])", "", "data", {}, "--assets '" + assets.string() + "'");
    EXPECT_EQ(countOf(trace, {{"kind", "log"}, {"text", "WARNING: Popup has duplicate"}}), 2);
    EXPECT_EQ(countOf(trace, {{"kind", "popup"}, {"name", "MainPopup"}, {"action", "show"}}), 1);
    EXPECT_EQ(countOf(trace, kHintShown), 1);
}

// The second level, with its hint not yet bought.
const json kOnTheSecondLevel = {{"IsDoneTutorial", 1}, {"CurrentLevel", 1}, {"CurrentLevelDisplayKey", 1},
                                {"levelUnlockAmount", 1}};
constexpr const char* kTapHintOnLevel3 = R"([
  {"waitFor": {"kind": "level", "action": "started", "key": "Level3", "timeout": 20}},
  {"wait": 1},
  {"click": "Hint Button"},
  {"wait": 2},
  {"quit": true}
])";

TEST_F(PopupsScenarioTest, WithAdsOffARewardedRequestGrantsAtOnceAndSendsNothing) {
    storePrefs("off", kOnTheSecondLevel);
    Trace off = play("off", kTapHintOnLevel3, R"("enableAds": false)", "off");
    Trace video = eventsWith(off, kHintVideo);
    Trace hint = eventsWith(off, kHintShown);
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_EQ(video[0]["frame"], hint[0]["frame"]);
    const json dropped = {{"kind", "log"}, {"text", "Analytics service is not ready; show_rewarded_ads is dropped"}};
    const json impression = {{"kind", "prefs"}, {"key", "impdau_reward_passed"}};
    EXPECT_EQ(countOf(off, dropped), 0);
    EXPECT_EQ(countOf(off, impression), 0);
    EXPECT_EQ(countOf(off, {{"kind", "analytics"}, {"event", "show_rewarded_ads"}}), 0);

    // With ads on, the same tap goes to the ad network's stand-in and is
    // reported: the start-up has readied the analytics back end a second in.
    storePrefs("on", kOnTheSecondLevel);
    Trace on = play("on", kTapHintOnLevel3, kStandIn, "on");
    EXPECT_EQ(countOf(on, kHintShown), 0);  // the panel is still up
    EXPECT_EQ(countOf(on, dropped), 0);
    EXPECT_EQ(countOf(on, {{"kind", "analytics"}, {"event", "show_rewarded_ads"}}), 1);
    EXPECT_EQ(countOf(on, impression), 1);
}

TEST_F(PopupsScenarioTest, WithNoProviderTheNoticeShowsForASecondAndNothingIsGranted) {
    storePrefs("learn", kOnTheSecondLevel);
    Trace first = play("none", kTapHintOnLevel3, kNoProvider, "learn");
    EXPECT_EQ(countOf(first, kHintVideo), 1);
    EXPECT_EQ(countOf(first, kHintShown), 0);
    EXPECT_EQ(countOf(first, {{"kind", "log"}, {"text", "No Banners Available"}}), 1);
    const double tap = stepTime(first, 2);
    storePrefs("shots", kOnTheSecondLevel);
    play("none", kTapHintOnLevel3, kNoProvider, "shots",
         {{"notice.png", tap + 0.5}, {"gone.png", tap + 1.3}});
    EXPECT_TRUE(pixel("notice.png", 965, 1160).near(kInk));
    EXPECT_FALSE(pixel("gone.png", 965, 1160).near(kInk));
    EXPECT_TRUE(pixel("notice.png", kBadgeX, kBadgeY).near(kCoral, 40) ||
                pixel("gone.png", kBadgeX, kBadgeY).near(kCoral));  // still not bought
}

TEST_F(PopupsScenarioTest, TheBackKeyClosesTheTopPanelFirstThenTheNextThenReachesTheScene) {
    // A replay that reaches the level whose start opens the rate popup; the
    // interstitial comes over it.
    const json prefs = {{"IsDoneTutorial", 1}, {"CurrentLevel", 0}, {"CurrentLevelDisplayKey", 3},
                        {"levelUnlockAmount", 3}};
    const char* script = R"([
      {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
      {"tap": [-2.6, -1.9]},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"wait": 0.6},
      {"click": "Next Button"},
      {"wait": 1.5},
      {"key": "back"},
      {"wait": 0.5},
      {"key": "back"},
      {"wait": 0.5},
      {"key": "back"},
      {"wait": 0.5},
      {"quit": true}
    ])";
    storePrefs("learn", prefs);
    Trace first = play("back", script, kStandIn, "learn");
    EXPECT_EQ(countOf(first, {{"kind", "prefs"}, {"key", "RateIndexKey"}, {"value", 4}}), 1);
    const double b1 = stepTime(first, 6), b2 = stepTime(first, 8), b3 = stepTime(first, 10);
    storePrefs("shots", prefs);
    Trace trace = play("back", script, kStandIn, "shots",
                       {{"both.png", b1 - 0.1}, {"rate.png", b2 - 0.1}, {"none.png", b3 - 0.1}, {"end.png", b3 + 0.4}});
    // The interstitial is on top, then only the rate popup, then neither.
    EXPECT_TRUE(pixel("both.png", 540, 300).near(kNight));
    EXPECT_FALSE(pixel("rate.png", 540, 300).near(kNight));
    EXPECT_TRUE(pixel("rate.png", 150, 960).near(kWhite));
    EXPECT_FALSE(pixel("none.png", 540, 300).near(kNight));
    EXPECT_EQ(pixel("none.png", 540, 1100).r, pixel("end.png", 540, 1100).r);
    // The first back key closed the ad (the game goes on then), not the popup under it.
    const json resumed = {{"kind", "log"}, {"text", "StandInAds: the game goes on"}};
    Trace goesOn = eventsWith(trace, resumed);
    ASSERT_EQ(goesOn.size(), 1u);
    EXPECT_NEAR(goesOn[0]["t"].get<double>(), b1, 0.02);
}

TEST_F(PopupsScenarioTest, ThreeLevelsInARowFollowTheRoadOfALevel) {
    // The first three levels of the game, each solved by the moves of its
    // solution script (its first step, the wait for its start, is this
    // script's own).
    const std::vector<std::string> keys = testing_support::shippedLevels();
    ASSERT_GE(keys.size(), 3u);
    storePrefs("data", {{"IsDoneTutorial", 1}});
    json steps = json::array({{{"waitFor", {{"kind", "level"}, {"action", "started"}, {"timeout", 20}}}}});
    for (int i = 0; i < 3; ++i) {
        const json solution = testing_support::levelScript(keys[i]);
        ASSERT_TRUE(solution.is_array() && !solution.empty() && solution[0].contains("waitFor")) << keys[i];
        steps.push_back({{"wait", 0.5}});
        for (std::size_t k = 1; k < solution.size(); ++k) steps.push_back(solution[k]);
        for (const json& step : json::parse(R"([
          {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
          {"wait": 1.2},
          {"click": "Next Button"},
          {"wait": 1},
          {"click": "Close Ad"}])"))
            steps.push_back(step);
    }
    steps.push_back({{"wait", 0.5}});
    steps.push_back({{"quit", true}});
    const std::string script = steps.dump();
    Trace trace = play("road", script, kStandIn, "data");

    std::vector<json> road;
    for (int i = 0; i < 3; ++i) {
        std::vector<json> one = {
            {{"kind", "level"}, {"action", "loaded"}, {"index", i}, {"key", keys[i]}},
            {{"kind", "analytics"}, {"event", "level_engage"}},
            {{"kind", "level"}, {"action", "started"}, {"index", i}, {"key", keys[i]}},
            {{"kind", "popup"}, {"name", "MainPopup"}, {"action", "show"}},
            {{"kind", "popup"}, {"name", "Tool"}, {"action", "show"}},
            // the curtain of the change that brought this level goes once it has started
            {{"kind", "popup"}, {"name", "TransitionPopup"}, {"action", "hide"}},
            {{"kind", "level"}, {"action", "completed"}, {"index", i}, {"key", keys[i]}},
            {{"kind", "popup"}, {"name", "MainPopup"}, {"action", "hide"}},
            {{"kind", "popup"}, {"name", "WinPopup"}, {"action", "show"}},
            {{"kind", "analytics"}, {"event", "level_engage_passed"}},
            {{"kind", "popup"}, {"name", "WinPopup"}, {"action", "hide"}},
            {{"kind", "popup"}, {"name", "TransitionPopup"}, {"action", "show"}},
            {{"kind", "ad"}, {"action", "interstitial"}, {"placement", "Show_Success"}}};
        // The first level's curtain is the start-up copy's, a second later.
        if (i == 0) one.erase(one.begin() + 5);
        road.insert(road.end(), one.begin(), one.end());
    }
    EXPECT_TRUE(inOrder(trace, road));
    EXPECT_EQ(countOf(trace, {{"kind", "level"}, {"action", "completed"}}), 3);
    EXPECT_EQ(countOf(trace, {{"kind", "ad"}, {"action", "interstitial"}}), 3);
    // Each curtain is one template copy: it hides half a second after it shows,
    // once (and once more for the copy the first level's start made).
    Trace shows = eventsWith(trace, {{"kind", "popup"}, {"name", "TransitionPopup"}, {"action", "show"}});
    Trace hides = eventsWith(trace, {{"kind", "popup"}, {"name", "TransitionPopup"}, {"action", "hide"}});
    ASSERT_EQ(shows.size(), 3u);
    ASSERT_EQ(hides.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(hides[i + 1]["t"].get<double>() - shows[i]["t"].get<double>(), 0.5, 0.04) << i;
}

// The HUD's level and settings buttons in the shipped scene: the grid replays
// a solved level, the back key closes the popups, and a settings switch
// writes its flag through.
TEST_F(PopupsScenarioTest, TheLevelGridReplaysASolvedLevelAndTheBackKeyClosesThePanels) {
    storePrefs("data", {{"IsDoneTutorial", 1}, {"CurrentLevel", 2}, {"CurrentLevelDisplayKey", 2},
                        {"levelUnlockAmount", 5}});
    Trace trace = play("grid", R"([
      {"waitFor": {"kind": "level", "action": "started", "index": 2, "timeout": 20}},
      {"click": "Levels Button"},
      {"wait": 0.5},
      {"key": "escape"},
      {"waitFor": {"kind": "popup", "name": "SelectLevelPopUp", "action": "hide", "timeout": 2}},
      {"wait": 0.3},
      {"click": "Levels Button"},
      {"wait": 0.5},
      {"click": "Slot 2"},
      {"waitFor": {"kind": "level", "action": "started", "index": 1, "timeout": 5}},
      {"wait": 0.5},
      {"click": "Settings Button"},
      {"wait": 0.5},
      {"click": "Sound Switch"},
      {"wait": 0.3},
      {"key": "escape"},
      {"waitFor": {"kind": "popup", "name": "SettingPopup", "action": "hide", "timeout": 2}},
      {"quit": true}
    ])");
    EXPECT_EQ(countOf(trace, {{"kind", "popup"}, {"name", "SelectLevelPopUp"}, {"action", "show"}}), 2);
    EXPECT_EQ(countOf(trace, {{"kind", "level"}, {"action", "started"}, {"key", "Level3"}}), 1);
    EXPECT_EQ(countOf(trace, {{"kind", "prefs"}, {"key", "CurrentLevel"}, {"value", 1}}), 1);
    EXPECT_EQ(countOf(trace, {{"kind", "prefs"}, {"key", "CurrentLevelDisplayKey"}, {"value", 1}}), 1);
    // A replay leaves the solved count alone (and the next launch starts at the frontier).
    const json prefs = storedPrefs();
    EXPECT_EQ(prefs["levelUnlockAmount"], 5);
    EXPECT_EQ(prefs["CurrentLevel"], 5);
    EXPECT_EQ(prefs["sound"], 1);
}

// The debug level-jump panel is offered with --cheats and never in a
// player's default (release) run.
TEST_F(PopupsScenarioTest, TheDebugPanelComesOnlyWithTheCheatsFlag) {
    const char* script = R"([
      {"waitFor": {"kind": "level", "action": "started", "index": 2, "timeout": 20}},
      {"click": "Debug Button"},
      {"wait": 0.3},
      {"click": "Cheat Row"},
      {"waitFor": {"kind": "level", "action": "started", "index": 0, "timeout": 5}},
      {"quit": true}
    ])";
    storePrefs("cheats", {{"IsDoneTutorial", 1}, {"CurrentLevel", 2}, {"CurrentLevelDisplayKey", 2}});
    Trace trace = play("cheats", script, "", "cheats", {}, "--cheats");
    EXPECT_EQ(countOf(trace, {{"kind", "level"}, {"action", "started"}, {"key", "Level2"}}), 1);
#ifdef NDEBUG
    storePrefs("player", {{"IsDoneTutorial", 1}, {"CurrentLevel", 2}, {"CurrentLevelDisplayKey", 2}});
    write("player.json", script);
    auto r = runGame("--headless --max-seconds 20 --script '" + path("player.json") + "' " + dataArg("player"));
    EXPECT_EQ(r.status, 3) << "the button is not there to click:\n" << r.output;
#endif
}

}  // namespace
