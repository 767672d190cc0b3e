// The bonus area in the real game, headless: a bonus level unlocked by
// playing, opened, a layer erased, an eraser bought with the stand-in video,
// and a relaunch into the same state; and a kill right after a layer, which
// loses nothing of the bonus record.

#include <gtest/gtest.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <string>

#include "game_run_support.h"

namespace {

using nlohmann::json;
using namespace testing_support;

// Stored state one level before the first bonus unlock (the sixth level solved
// at the frontier), with the bonus switch on and an order of the first level
// alone, whose solution is one tap.
std::string prefsBeforeTheUnlock() {
    json values = {
        {"Vantrel_Config_2_0", {{"string", R"({"EnableLevelBonus":true,"StageOrder":"2"})"}}},
        {"CurrentLevel", {{"int", 5}}},
        {"CurrentLevelDisplayKey", {{"int", 5}}},
        {"levelUnlockAmount", {{"int", 5}}},
        {"IsDoneTutorial", {{"int", 1}}}};
    return json{{"format", 1}, {"values", values}}.dump();
}

// One sweep of the eraser tool (below the picture) over the whole picture.
const json kSweep = {{"path",
                      {{"points", json::parse(R"([[0, -6.2], [-3.7, 4.05], [3.7, 4.05], [3.7, 3.1], [-3.7, 3.1],
                          [-3.7, 2.15], [3.7, 2.15], [3.7, 1.2], [-3.7, 1.2], [-3.7, 0.25], [3.7, 0.25],
                          [3.7, -0.7], [-3.7, -0.7], [-3.7, -1.65], [3.7, -1.65], [3.7, -2.6], [-3.7, -2.6]])")},
                       {"seconds", 4}}}};

json waitFor(json fields, double timeout) {
    fields["timeout"] = timeout;
    return {{"waitFor", fields}};
}

// Solves Level2 and goes on; the unlocked bonus level opens over the next one.
json unlockByPlay() {
    return json::array({waitFor({{"kind", "level"}, {"action", "started"}}, 20),
                        {{"tap", {-2.6, -1.9}}},
                        waitFor({{"kind", "popup"}, {"name", "WinPopup"}, {"action", "show"}}, 5),
                        {{"click", "Next Button"}},
                        waitFor({{"kind", "bonus"}, {"action", "open"}}, 20)});
}

class BonusLevelsTest : public GameRunTest {
protected:
    Trace play(const std::string& name, const json& script) {
        write(name + ".json", script.dump());
        auto r = runGame("--headless --max-seconds 120 --settings '" + path("settings.json") + "' --script '" +
                         path(name + ".json") + "' --trace '" + path(name + ".jsonl") + "' " + dataArg());
        EXPECT_EQ(r.status, 0) << name << ":\n" << r.output;
        return readTrace(name + ".jsonl");
    }
    std::string storedRecord() {
        auto r = runGame("--print-prefs " + dataArg());
        EXPECT_EQ(r.status, 0) << r.output;
        auto start = r.output.find('{');
        json prefs = start == std::string::npos ? json::object() : json::parse(r.output.substr(start), nullptr, false);
        return prefs.is_object() ? prefs.value("LevelBonusSave", "") : "";
    }
    // The last "bonus" event of a trace.
    static json lastBonus(const Trace& trace) {
        Trace all = eventsWith(trace, {{"kind", "bonus"}});
        return all.empty() ? json::object() : all.back();
    }

    void SetUp() override {
        write("data/prefs.json", prefsBeforeTheUnlock());
        // Ads on with the stand-in panels: the extra eraser is a real (stand-in) video.
        write("settings.json", R"({"enableAds": true, "adStandIn": true})");
    }
};

TEST_F(BonusLevelsTest, UnlockedByPlayErasedBoughtAndRelaunchedIntoTheSameState) {
    json script = unlockByPlay();
    // The interstitial asked for by Next comes over the opened area; close it first.
    script.push_back({{"wait", 1.0}});
    script.push_back({{"click", "Close Ad"}});
    script.push_back({{"wait", 0.5}});
    for (int layer = 0; layer < 2; ++layer) {
        script.push_back(kSweep);
        script.push_back(waitFor({{"kind", "bonus"}, {"action", "layer"}}, 5));
        script.push_back({{"wait", 1.0}});
    }
    script.push_back({{"click", "Bonus Add Eraser"}});
    script.push_back(waitFor({{"kind", "ad"}, {"action", "rewarded"}, {"placement", "Level Bonus"}}, 5));
    script.push_back({{"wait", 0.5}});
    script.push_back({{"click", "Close Ad"}});
    script.push_back(waitFor({{"kind", "bonus"}, {"action", "eraser"}}, 5));
    script.push_back({{"quit", true}});
    Trace first = play("first", script);

    ASSERT_TRUE(inOrder(first, {{{"kind", "bonus"}, {"action", "open"}, {"index", 0}, {"layersLeft", 4}, {"erasers", 2}},
                                {{"kind", "bonus"}, {"action", "layer"}, {"layersLeft", 3}, {"erasers", 1}},
                                {{"kind", "bonus"}, {"action", "layer"}, {"layersLeft", 2}, {"erasers", 0}},
                                {{"kind", "bonus"}, {"action", "eraser"}, {"layersLeft", 2}, {"erasers", 1}}}));
    const std::string record = storedRecord();
    EXPECT_EQ(record,
              R"({"levelBonusSaveInfos":[)"
              R"({"level":0,"layerAmount":2,"isUnlock":true,"isComplete":false,"eraserAmount":1},)"
              R"({"level":1,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":1},)"
              R"({"level":2,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":1}]})");

    // Relaunched: the level after the unlock, and the bonus level as it was left.
    Trace second = play("second", json::array({waitFor({{"kind", "level"}, {"action", "started"}}, 20),
                                                {{"click", "Bonus Button"}},
                                                waitFor({{"kind", "bonus"}, {"action", "open"}}, 5),
                                                {{"quit", true}}}));
    Trace started = eventsWith(second, {{"kind", "level"}, {"action", "started"}});
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0]["index"], 6);
    json open = lastBonus(second);
    EXPECT_EQ(open["index"], 0);
    EXPECT_EQ(open["layersLeft"], 2);
    EXPECT_EQ(open["erasers"], 1);
    EXPECT_EQ(storedRecord(), record);
}

TEST_F(BonusLevelsTest, AKillRightAfterALayerLosesNothingOfTheBonusRecord) {
    json script = unlockByPlay();
    script.push_back({{"wait", 1.0}});
    script.push_back({{"click", "Close Ad"}});
    script.push_back({{"wait", 0.5}});
    script.push_back(kSweep);
    script.push_back(waitFor({{"kind", "bonus"}, {"action", "layer"}}, 5));
    script.push_back({{"wait", 100000}});
    write("kill.json", script.dump());
    // The trace is written at the end of every frame: kill the game as soon as
    // it holds the finished layer.
    const std::string game = "'" + std::string(BT_GAME_EXE) + "' --headless --settings '" + path("settings.json") +
                             "' --script '" + path("kill.json") + "' --trace '" + path("kill.jsonl") + "' " +
                             dataArg();
    auto r = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + game +
                        " >/dev/null 2>&1 & pid=$!; n=0; "
                        "while ! grep -q '\"action\":\"layer\"' '" + path("kill.jsonl") + "' 2>/dev/null; do "
                        "n=$((n+1)); [ $n -gt 1200 ] && break; sleep 0.05; done; { kill -9 $pid; wait $pid; } 2>/dev/null; echo killed");
    ASSERT_NE(r.output.find("killed"), std::string::npos) << r.output;
    EXPECT_EQ(storedRecord(),
              R"({"levelBonusSaveInfos":[)"
              R"({"level":0,"layerAmount":3,"isUnlock":true,"isComplete":false,"eraserAmount":1},)"
              R"({"level":1,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":1},)"
              R"({"level":2,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":1}]})");
}

}  // namespace
