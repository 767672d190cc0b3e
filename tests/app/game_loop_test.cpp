// Plays the shipped game headless through whole scenarios (launch, loading
// screen, the first levels, relaunch) and checks them from the trace, the
// stored preferences and the screenshots the runs leave.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_run_support.h"
#include "platform/services/local_server.h"
#include "platform/engine/render/texture.h"
#include "platform/media/sdl_media_source.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Trace = std::vector<json>;
using testing_support::eventsWith;
using testing_support::GameRunTest;
using testing_support::inOrder;
using testing_support::runGame;

// The game's own events: no script steps, no times or frame numbers.
Trace gameEvents(const Trace& trace) {
    Trace out;
    for (json e : trace) {
        if (e["kind"] == "script") continue;
        e.erase("t");
        e.erase("frame");
        out.push_back(std::move(e));
    }
    return out;
}

const json kLevelStarted = {{"kind", "level"}, {"action", "started"}};
const json kTutorialShown = {{"kind", "log"}, {"text", "show tutorial"}};

// Taps the big star of the first level (Level2) and waits for the win popup.
constexpr const char* kSolveFirstLevel = R"([
  {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
  {"tap": [1.4, 0.8]},
  {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
  {"quit": true}
])";

constexpr const char* kStartAndQuit = R"([
  {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
  {"quit": true}
])";

class GameLoopTest : public GameRunTest {
protected:
    // Plays `script` headless on the data folder `data`; the run must end
    // cleanly. Returns its trace.
    Trace play(const std::string& name, const std::string& script, const std::string& data = "data",
               const std::string& extra = "") {
        write(name + ".json", script);
        auto r =
            runGame("--headless --max-seconds 60 --script '" + path(name + ".json") +
                    "' --trace '" + path(name + ".jsonl") + "' " + dataArg(data) + " " + extra);
        EXPECT_EQ(r.status, 0) << name << ":\n" << r.output;
        return readTrace(name + ".jsonl");
    }

    // The data folder's stored preferences, as --print-prefs shows them.
    json storedPrefs(const std::string& data = "data") {
        auto r = runGame("--print-prefs " + dataArg(data));
        EXPECT_EQ(r.status, 0) << r.output;
        auto start = r.output.find('{');
        if (start == std::string::npos) return json::object();
        return json::parse(r.output.substr(start), nullptr, false);
    }
};

TEST_F(GameLoopTest, FreshInstallStartsTheFirstLevelAndShowsTheTutorialOnce) {
    Trace first = play("first", kSolveFirstLevel);
    Trace started = eventsWith(first, kLevelStarted);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0]["key"], "Level2");
    EXPECT_EQ(started[0]["index"], 0);
    EXPECT_EQ(eventsWith(first, kTutorialShown).size(), 1u);

    EXPECT_TRUE(
        inOrder(first, {kLevelStarted,
                        {{"kind", "haptic"}, {"type", "SoftImpact"}},
                        {{"kind", "level"}, {"action", "completed"}, {"key", "Level2"}},
                        {{"kind", "sound"}, {"clip", "clap"}, {"source", "effect"}},
                        {{"kind", "sound"}, {"clip", "levelComplete"}, {"source", "effect"}},
                        {{"kind", "popup"}, {"name", "WinPopup"}, {"action", "show"}}}));
    // The start event names the 0-based position, the completion event the
    // display counter already advanced.
    Trace engaged = eventsWith(first, {{"kind", "analytics"}, {"event", "level_engage"}});
    ASSERT_EQ(engaged.size(), 1u);
    EXPECT_EQ(engaged[0]["params"], (json{{"Level_Index", "Level 0"}, {"progress", "Start"}}));
    Trace passed = eventsWith(first, {{"kind", "analytics"}, {"event", "level_engage_passed"}});
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0]["params"], (json{{"Level_Index", "Level1"}, {"progress", "Complete"}}));
    // The win popup and its event come a second after the solve.
    Trace completed = eventsWith(first, {{"kind", "level"}, {"action", "completed"}});
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_NEAR(passed[0]["t"].get<double>() - completed[0]["t"].get<double>(), 1.0, 0.02);
    EXPECT_EQ(storedPrefs()["IsDoneTutorial"], 1);

    Trace second = play("second", kStartAndQuit);
    EXPECT_FALSE(eventsWith(second, kLevelStarted).empty());
    EXPECT_TRUE(eventsWith(second, kTutorialShown).empty());
}

// A remote configuration nested 100,000 deep is refused with an error naming
// the place, and the first level is still played and solved after it.
TEST_F(GameLoopTest, ARemoteConfigurationNestedTooDeepIsRefusedAndPlayGoesOn) {
    test_servers::HttpServer server;
    const std::string deep = R"({"Vantrel_Config_2_0":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}";
    server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(deep, "application/json");
    });
    server.start();
    write("settings.json", json{{"remoteConfigUrl", server.url("/config")}}.dump());
    // The fetch starts with the main scene, a frame before the first level,
    // so the level is up by the time the tap comes.
    Trace trace = play("deep", R"([
      {"waitFor": {"kind": "log", "text": "Fetch failed for unknown reason", "timeout": 600}},
      {"wait": 1},
      {"tap": [1.4, 0.8]},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"quit": true}
    ])", "data", "--settings '" + path("settings.json") + "'");
    Trace refused = eventsWith(
        trace, {{"kind", "log"},
                {"level", "warning"},
                {"text", "Remote configuration: fetch from " + server.url("/config") +
                             " failed: the answer is not valid JSON at line 1, column 1022: "
                             "arrays and objects nested more than 1000 deep"}});
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_TRUE(inOrder(trace, {{{"kind", "log"}, {"text", "Fetch encountered an error."}},
                                {{"kind", "level"}, {"action", "completed"}, {"key", "Level2"}}}));
}

TEST_F(GameLoopTest, SolvesMoveTheFrontierOnlyWhenPlayedAtIt) {
    // At the frontier: every counter moves, and a relaunch goes on from there.
    play("frontier", R"([
      {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
      {"tap": [1.4, 0.8]},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"click": "Next Button"},
      {"waitFor": {"kind": "level", "action": "started", "key": "Level3", "index": 1, "timeout": 20}},
      {"quit": true}
    ])");
    json prefs = storedPrefs();
    EXPECT_EQ(prefs["CurrentLevel"], 1) << prefs.dump();
    EXPECT_EQ(prefs["CurrentLevelDisplayKey"], 1) << prefs.dump();
    EXPECT_EQ(prefs["levelUnlockAmount"], 1) << prefs.dump();
    EXPECT_EQ(prefs["LevelWinAmount"], 1) << prefs.dump();

    Trace relaunch = play("relaunch", kStartAndQuit);
    Trace started = eventsWith(relaunch, kLevelStarted);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0]["key"], "Level3");
    EXPECT_EQ(started[0]["index"], 1);
    Trace engaged = eventsWith(relaunch, {{"kind", "analytics"}, {"event", "level_engage"}});
    ASSERT_FALSE(engaged.empty());
    EXPECT_EQ(engaged[0]["params"]["Level_Index"], "Level 1");

    // Below the frontier: the store as a replay of the first level leaves it
    // when the game is killed (its quit handlers never ran), two levels solved.
    write("replay/prefs.json", R"({"format": 1, "values": {
      "CurrentLevel": {"int": 0}, "CurrentLevelDisplayKey": {"int": 0},
      "levelUnlockAmount": {"int": 2}, "LevelWinAmount": {"int": 2}, "IsDoneTutorial": {"int": 1}}})");
    Trace replay = play("replay", kSolveFirstLevel, "replay");
    started = eventsWith(replay, kLevelStarted);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0]["key"], "Level2");
    EXPECT_EQ(started[0]["index"], 0);
    EXPECT_EQ(eventsWith(replay, {{"kind", "level"}, {"action", "completed"}}).size(), 1u);
    EXPECT_FALSE(
        eventsWith(replay, {{"kind", "prefs"}, {"key", "CurrentLevel"}, {"value", 1}}).empty());
    EXPECT_TRUE(eventsWith(replay, {{"kind", "prefs"}, {"key", "levelUnlockAmount"}}).empty());
    EXPECT_TRUE(eventsWith(replay, {{"kind", "prefs"}, {"key", "LevelWinAmount"}}).empty());
    // Quitting puts the next launch back at the frontier.
    prefs = storedPrefs("replay");
    EXPECT_EQ(prefs["CurrentLevel"], 2) << prefs.dump();
    EXPECT_EQ(prefs["CurrentLevelDisplayKey"], 2) << prefs.dump();
    EXPECT_EQ(prefs["levelUnlockAmount"], 2) << prefs.dump();
    EXPECT_EQ(prefs["LevelWinAmount"], 2) << prefs.dump();
}

// A folder stands where the store keeps its previous copy or writes its next
// one. The solve still reaches prefs.json, with one error, not one per save.
class StrayFolderTest : public GameLoopTest, public testing::WithParamInterface<const char*> {};

TEST_P(StrayFolderTest, SolvedLevelStillReachesTheStore) {
    // A returning player: every save replaces a main file, so the backup is written too.
    write("data/prefs.json", R"({"format": 1, "values": {"IsDoneTutorial": {"int": 1}}})");
    write(std::string("data/") + GetParam() + "/keep.txt", "someone's file");
    Trace run = play("solve", kSolveFirstLevel);
    ASSERT_FALSE(eventsWith(run, {{"kind", "level"}, {"action", "completed"}}).empty());
    std::ifstream in(dir / "data" / "prefs.json");
    json stored = json::parse(in, nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["values"]["levelUnlockAmount"], (json{{"int", 1}})) << stored.dump();
    Trace errors = eventsWith(run, {{"kind", "log"}, {"level", "error"}});
    ASSERT_EQ(errors.size(), 1u) << json(errors).dump();
    EXPECT_NE(errors[0]["text"].get<std::string>().find(GetParam()), std::string::npos) << errors[0].dump();
}

INSTANTIATE_TEST_SUITE_P(Files, StrayFolderTest, testing::Values("prefs.json.bak", "prefs.json.tmp"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, '.');
                             return name;
                         });

struct LoadingCase {
    const char* settings;  // a --settings file; none when empty
    double earliest, latest;
};

class MinimumLoadingTimeTest : public GameLoopTest,
                               public testing::WithParamInterface<LoadingCase> {};

TEST_P(MinimumLoadingTimeTest, MainSceneOpensAfterTheMinimumLoadingTime) {
    std::string extra;
    if (*GetParam().settings) {
        write("settings.json", GetParam().settings);
        extra = "--settings '" + path("settings.json") + "'";
    }
    Trace trace = play("run", kStartAndQuit, "data", extra);
    Trace opened =
        eventsWith(trace, {{"kind", "scene"}, {"name", "Main"}, {"action", "activated"}});
    ASSERT_EQ(opened.size(), 1u);
    const double at = opened[0]["t"];
    EXPECT_GE(at, GetParam().earliest);
    EXPECT_LE(at, GetParam().latest);
    Trace started = eventsWith(trace, kLevelStarted);
    ASSERT_FALSE(started.empty());
    EXPECT_GE(started[0]["t"].get<double>(), at);
}

INSTANTIATE_TEST_SUITE_P(Settings, MinimumLoadingTimeTest,
                         testing::Values(
                             // The loading scene's own 6 s.
                             LoadingCase{"", 5.9, 6.5},
                             LoadingCase{R"({"minLoadingTime": 0})", 0, 0.5},
                             LoadingCase{R"({"minLoadingTime": 2.5})", 2.5, 3.0}));

// The colours of an image: how many, and the most common one (0xRRGGBB) with its share.
struct Palette {
    std::size_t distinct = 0;
    std::uint32_t dominant = 0;
    double dominantShare = 0;
};

Palette paletteOf(const engine::Texture& image) {
    std::map<std::uint32_t, std::size_t> counts;
    for (engine::Rgba8 p : image.pixels()) ++counts[(p.r << 16) | (p.g << 8) | p.b];
    Palette out;
    out.distinct = counts.size();
    std::size_t most = 0;
    for (auto [colour, n] : counts)
        if (n > most) {
            most = n;
            out.dominant = colour;
        }
    out.dominantShare = static_cast<double>(most) / static_cast<double>(image.pixels().size());
    return out;
}

std::string hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

TEST_F(GameLoopTest, ScreenshotsShowTheLoadingScreenThenTheFirstLevel) {
    auto r = runGame("--headless --max-seconds 7.5 --trace '" + path("t.jsonl") +
                     "' --screenshot '" + path("loading.png") + "' --at 1 --screenshot '" +
                     path("level.png") + "' --at 7 " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    Trace trace = readTrace("t.jsonl");
    EXPECT_EQ(eventsWith(trace, {{"kind", "screenshot"}, {"at", 1.0}}).size(), 1u);
    EXPECT_EQ(eventsWith(trace, {{"kind", "screenshot"}, {"at", 7.0}}).size(), 1u);
    // The loading screen is still up at 1 s and the first level is on at 7 s.
    Trace opened =
        eventsWith(trace, {{"kind", "scene"}, {"name", "Main"}, {"action", "activated"}});
    Trace started = eventsWith(trace, kLevelStarted);
    ASSERT_FALSE(opened.empty());
    ASSERT_FALSE(started.empty());
    EXPECT_GT(opened[0]["t"].get<double>(), 1.0);
    EXPECT_LT(started[0]["t"].get<double>(), 7.0);

    media::SdlMediaSource media;
    auto loading = media.loadPng(dir / "loading.png");
    auto level = media.loadPng(dir / "level.png");
    ASSERT_TRUE(loading) << loading.error;
    ASSERT_TRUE(level) << level.error;
    for (const auto* shot : {loading.image.get(), level.image.get()}) {
        EXPECT_EQ(shot->width(), 1080);
        EXPECT_EQ(shot->height(), 1920);
    }
    // More than a bare background on each: the background covers most of the
    // screen, but a good part of it is something drawn over it.
    Palette before = paletteOf(*loading.image), after = paletteOf(*level.image);
    EXPECT_GT(before.distinct, 1u);
    EXPECT_GT(after.distinct, 1u);
    EXPECT_LT(before.dominantShare, 0.98) << hex(before.dominant);
    EXPECT_LT(after.dominantShare, 0.98) << hex(after.dominant);
    EXPECT_NE(hex(before.dominant), hex(after.dominant));
}

// A stored preferences file holding these values ({"int": …} or {"string": …} each).
std::string prefsFile(const json& values) {
    return json{{"format", 1}, {"values", values}}.dump();
}

const json kStoredConfig = {
    {"string", R"({"EnableLevelBonus":true,"StageOrder":"3, 2"})"}};

// Solves the level on screen (a tap inside both placeholders' targets), then
// presses Next and waits for the bonus area to open.
constexpr const char* kSolveIntoBonus = R"([
  {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
  {"tap": [1.4, 0.8]},
  {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
  {"click": "Next Button"},
  {"waitFor": {"kind": "popup", "name": "BonusLevelManager", "action": "show", "timeout": 20}},
  {"quit": true}
])";

TEST_F(GameLoopTest, TheStoredConfigurationOrdersAnOfflineLaunchAndSwitchesItsBonusLevels) {
    write("data/prefs.json", prefsFile({{"Vantrel_Config_2_0", kStoredConfig}}));
    Trace started = eventsWith(play("order", kStartAndQuit), kLevelStarted);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0]["key"], "Level3");
    EXPECT_EQ(started[0]["index"], 0);

    // The switch stored with that order opens the bonus area after the level
    // that unlocks it (the sixth solved at the frontier, played past the end
    // of this two-level order).
    write("bonus/prefs.json",
          prefsFile({{"Vantrel_Config_2_0", kStoredConfig},
                     {"CurrentLevel", {{"int", 5}}},
                     {"CurrentLevelDisplayKey", {{"int", 5}}},
                     {"levelUnlockAmount", {{"int", 5}}},
                     {"IsDoneTutorial", {{"int", 1}}}}));
    Trace bonus = play("bonus", kSolveIntoBonus, "bonus");
    started = eventsWith(bonus, kLevelStarted);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0]["index"], 5);
    EXPECT_EQ(started[1]["index"], 6);
    EXPECT_EQ(eventsWith(bonus, {{"kind", "popup"}, {"name", "BonusLevelManager"}}).size(), 1u);
}

TEST_F(GameLoopTest, AFetchedConfigurationIsStoredAndOrdersTheNextOfflineLaunch) {
    test_servers::HttpServer server;
    server.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        json body = {{"Vantrel_Config_2_0", kStoredConfig["string"]}};
        res.set_content(body.dump(), "application/json");
    });
    server.start();
    write("settings.json", json{{"remoteConfigUrl", server.url("/config")}}.dump());
    play("online", R"([
      {"waitFor": {"kind": "prefs", "action": "set", "key": "Vantrel_Config_2_0", "timeout": 30}},
      {"quit": true}
    ])", "data", "--settings '" + path("settings.json") + "'");
    json prefs = storedPrefs();
    EXPECT_EQ(prefs.value("Vantrel_Config_2_0", ""), kStoredConfig["string"]) << prefs.dump();

    Trace started = eventsWith(play("offline", kStartAndQuit), kLevelStarted);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0]["key"], "Level3");
    EXPECT_EQ(started[0]["index"], 0);
}

TEST_F(GameLoopTest, PastTheLastShippedLevelPlayGoesOnThroughTheShuffledOrder) {
    // The default order names many levels a build does not ship: in a build
    // of Level2 and Level3 alone, the position after Level3 comes from the
    // shuffled tail.
    fs::copy(BT_SOURCE_DIR "/assets", dir / "assets", fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(dir / "assets" / "levels")) {
        const std::string file = e.path().filename().string();
        if (file != "Level2.json" && file != "Level3.json") fs::remove(e.path());
    }
    write("data/prefs.json", prefsFile({{"CurrentLevel", {{"int", 1}}},
                                        {"CurrentLevelDisplayKey", {{"int", 1}}},
                                        {"levelUnlockAmount", {{"int", 1}}},
                                        {"IsDoneTutorial", {{"int", 1}}}}));
    Trace trace = play("tail", R"([
      {"waitFor": {"kind": "level", "action": "started", "key": "Level3", "index": 1, "timeout": 20}},
      {"tap": [1.4, 0.8]},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"click": "Next Button"},
      {"waitFor": {"kind": "level", "action": "started", "index": 2, "timeout": 20}},
      {"quit": true}
    ])", "data", "--assets '" + path("assets") + "'");
    Trace started = eventsWith(trace, kLevelStarted);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[1]["key"] == "Level2" || started[1]["key"] == "Level3") << started[1];
    EXPECT_TRUE(eventsWith(trace, {{"kind", "log"}, {"level", "error"}}).empty());
    // The levels the default order names and this build lacks: one warning.
    std::vector<std::string> leftOut;
    for (const json& e : eventsWith(trace, {{"kind", "log"}, {"level", "warning"}}))
        if (e["text"].get<std::string>().find("no level in this build") != std::string::npos)
            leftOut.push_back(e["text"]);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_NE(leftOut[0].find("Level9, "), std::string::npos) << leftOut[0];

    json prefs = storedPrefs();
    EXPECT_EQ(prefs["CurrentLevel"], 2) << prefs.dump();
    EXPECT_EQ(prefs["levelUnlockAmount"], 2) << prefs.dump();
}

TEST_F(GameLoopTest, WhenNoLevelCanLoadTheScreenSaysSoAndTheBackKeyLeaves) {
    // A damaged install: every shipped level is there but unreadable.
    fs::copy(BT_SOURCE_DIR "/assets", dir / "assets", fs::copy_options::recursive);
    write("assets/levels/Level2.json", "{\"objects\": [");
    for (const auto& e : fs::directory_iterator(dir / "assets" / "levels")) {
        const std::string file = e.path().filename().string();
        // Level files only: their solution and mistake scripts beside them stay.
        if (file != "Level2.json" && file.find('.') == file.rfind('.'))
            write("assets/levels/" + file, "not a level");
    }
    write("script.json", R"([
      {"waitFor": {"kind": "popup", "name": "NoLevelNotice", "action": "show", "timeout": 20}},
      {"wait": 3},
      {"key": "back"},
      {"wait": 30}
    ])");
    auto r = runGame("--headless --max-seconds 60 --assets '" + path("assets") + "' --script '" +
                     path("script.json") + "' --trace '" + path("t.jsonl") + "' --screenshot '" +
                     path("shot.png") + "' --at 8.5 " + dataArg());
    EXPECT_EQ(r.status, 0) << r.output;
    Trace trace = readTrace("t.jsonl");
    Trace shown = eventsWith(trace, {{"kind", "popup"}, {"name", "NoLevelNotice"}, {"action", "show"}});
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_LT(shown[0]["t"].get<double>(), 8.5);
    // The back key ends the run long before the script's last wait would.
    ASSERT_FALSE(trace.empty());
    EXPECT_LT(trace.back()["t"].get<double>(), shown[0]["t"].get<double>() + 5);
    EXPECT_EQ(eventsWith(trace, {{"kind", "screenshot"}}).size(), 1u);
    EXPECT_TRUE(eventsWith(trace, kLevelStarted).empty());

    media::SdlMediaSource media;
    auto shot = media.loadPng(dir / "shot.png");
    ASSERT_TRUE(shot) << shot.error;
    Palette notice = paletteOf(*shot.image);
    EXPECT_LT(notice.dominantShare, 0.98) << hex(notice.dominant);
}

// A script that plays the first level into the second, with the step
// `inLevel` during the level and `onWinPopup` while the win popup is open.
std::string levelWithBack(const std::string& inLevel, const std::string& onWinPopup) {
    return R"([
      {"waitFor": {"kind": "level", "action": "started", "timeout": 20}},
      )" + inLevel +
           R"(,
      {"wait": 2},
      {"tap": [1.4, 0.8]},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"wait": 1},
      )" + onWinPopup +
           R"(,
      {"wait": 0.5},
      {"click": "Next Button"},
      {"waitFor": {"kind": "level", "action": "started", "key": "Level3", "timeout": 20}},
      {"quit": true}
    ])";
}

TEST_F(GameLoopTest, BackKeyWithNoPanelOnTheBackStackChangesNothing) {
    // The main scene's BaseScene has no back action of its own, and the HUD
    // and the win popup are popups of the popup manager, not back-stack panels.
    Trace pressed =
        play("pressed", levelWithBack(R"({"key": "escape"})", R"({"key": "back"})"), "pressed");
    Trace control = play("control", levelWithBack(R"({"wait": 0})", R"({"wait": 0})"), "control");
    EXPECT_EQ(eventsWith(pressed, {{"kind", "script"}, {"action", "key"}}).size(), 2u);
    EXPECT_FALSE(
        eventsWith(pressed, {{"kind", "level"}, {"action", "started"}, {"key", "Level3"}}).empty());
    Trace a = gameEvents(pressed), b = gameEvents(control);
    std::size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
    EXPECT_TRUE(same == a.size() && same == b.size())
        << "first difference at event " << same << " of " << a.size() << " and " << b.size()
        << ":\n  with the back key: " << (same < a.size() ? a[same].dump() : "(end)")
        << "\n  without:          " << (same < b.size() ? b[same].dump() : "(end)");
}

}  // namespace
