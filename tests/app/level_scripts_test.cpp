// Authored levels played by their own scripts through the real game, headless,
// each from its place in the play order: the solution beside the level asset
// completes it without a mistake, and the mistake script counts a mistake and
// leaves it unsolved.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_run_support.h"
#include "progress/config_level.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing_support::GameRunTest;
using testing_support::runGame;

const fs::path kLevels = fs::path(BT_SOURCE_DIR) / "assets" / "levels";

// The level's position in the play order: its place in the default stage
// order among the levels this build ships, or -1.
int playPosition(const std::string& key) {
    int position = 0;
    for (const std::string& k : ParseStageOrder(kDefaultStageOrder)) {
        if (!fs::exists(kLevels / (k + ".json"))) continue;
        if (k == key) return position;
        ++position;
    }
    return -1;
}

struct LevelRun {
    int status = -1;
    std::string output;
    std::vector<json> trace;
};

class LevelScriptsTest : public GameRunTest, public testing::WithParamInterface<const char*> {
protected:
    // Plays `<key>.<script>.json` on a fresh data folder that starts at the level.
    LevelRun play(const std::string& key, const std::string& script) {
        const int position = playPosition(key);
        EXPECT_GE(position, 0) << key << " is not in the play order";
        write("data/prefs.json",
              json{{"format", 1}, {"values", {{"CurrentLevel", {{"int", position}}}}}}.dump());
        write("settings.json", R"({"minLoadingTime": 0})");
        LevelRun run;
        auto r = runGame("--headless --max-seconds 30 " + dataArg() + " --settings '" + path("settings.json") +
                         "' --script '" + (kLevels / (key + "." + script + ".json")).string() + "' --trace '" +
                         path("t.jsonl") + "'");
        run.status = r.status;
        run.output = r.output;
        run.trace = readTrace("t.jsonl");
        return run;
    }

    static bool isLevelEvent(const json& e, const std::string& key, const std::string& action) {
        return e["kind"] == "level" && e["key"] == key && e["action"] == action;
    }
    // The mistakes counted while the level was on screen.
    static int mistakes(const std::vector<json>& trace, const std::string& key) {
        bool started = false;
        int most = 0;
        for (const json& e : trace) {
            if (isLevelEvent(e, key, "started")) started = true;
            if (started && e["kind"] == "prefs" && e.value("key", "") == "FalseAmount")
                most = std::max(most, e.value("value", 0));
        }
        return most;
    }
    static bool has(const std::vector<json>& trace, const std::string& key, const std::string& action) {
        for (const json& e : trace)
            if (isLevelEvent(e, key, action)) return true;
        return false;
    }
    static void expectNoErrorNaming(const std::vector<json>& trace, const std::string& key) {
        for (const json& e : trace)
            EXPECT_FALSE(e["kind"] == "log" && e["level"] == "error" &&
                         e["text"].get<std::string>().find(key) != std::string::npos)
                << e.dump();
    }
};

TEST_P(LevelScriptsTest, TheSolutionCompletesTheLevelWithoutAMistake) {
    const std::string key = GetParam();
    LevelRun run = play(key, "solution");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(has(run.trace, key, "started")) << run.output;
    EXPECT_TRUE(has(run.trace, key, "completed"));
    EXPECT_EQ(mistakes(run.trace, key), 0);
    expectNoErrorNaming(run.trace, key);
}

TEST_P(LevelScriptsTest, TheMistakeCountsAMistakeAndLeavesTheLevelUnsolved) {
    const std::string key = GetParam();
    LevelRun run = play(key, "mistake");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(has(run.trace, key, "started")) << run.output;
    EXPECT_FALSE(has(run.trace, key, "completed"));
    EXPECT_GE(mistakes(run.trace, key), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScriptsTest, testing::Values("Level20", "Level4", "Level32", "Level41"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
