// The authored levels, played through the real executable headless: each
// level's solution script (levels/<Key>.solution.json) solves it from the
// moment it starts, and its mistake script (levels/<Key>.mistake.json) counts
// a mistake and leaves it unsolved. The run starts at the level itself: its
// data folder stores the level's position in the play order as the current
// level, so the levels before it are not played.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_run_support.h"
#include "progress/config_level.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRunTest;
using testing_support::runGame;

const fs::path kAssets = fs::path(BT_SOURCE_DIR) / "assets";

// The position of `key` in the play order of the shipped assets: the default
// stage order without the levels that have no file. -1 when it has none.
int playPosition(const std::string& key) {
    int position = 0;
    for (const std::string& k : ParseStageOrder(kDefaultStageOrder)) {
        if (!fs::exists(kAssets / "levels" / (k + ".json"))) continue;
        if (k == key) return position;
        ++position;
    }
    return -1;
}

class LevelScriptTest : public GameRunTest, public testing::WithParamInterface<const char*> {
protected:
    // Plays the level's script of `kind` ("solution" or "mistake") from the
    // level's start and returns the trace's events from its "started" on.
    std::vector<nlohmann::json> play(const std::string& kind) {
        const std::string key = GetParam();
        const int position = playPosition(key);
        EXPECT_GE(position, 0) << key << " has no level file";
        write("data/prefs.json",
              R"({"format": 1, "values": {"CurrentLevel": {"int": )" + std::to_string(position) + "}}}");
        write("settings.json", R"({"minLoadingTime": 0})");
        const fs::path script = kAssets / "levels" / (key + "." + kind + ".json");
        EXPECT_TRUE(fs::exists(script)) << script;
        auto r = runGame("--headless " + dataArg() + " --settings '" + path("settings.json") + "' --script '" +
                         script.string() + "' --trace '" + path("trace.jsonl") + "' --max-seconds 15");
        EXPECT_EQ(r.status, 0) << r.output;

        std::vector<nlohmann::json> events = readTrace("trace.jsonl");
        auto started = std::find_if(events.begin(), events.end(), [](const nlohmann::json& e) {
            return e["kind"] == "level" && e["action"] == "started";
        });
        if (started == events.end()) {
            ADD_FAILURE() << "no level started\n" << r.output;
            return {};
        }
        EXPECT_EQ((*started)["key"], key) << "the run began at another level";
        return {started, events.end()};
    }
    static bool completed(const std::vector<nlohmann::json>& events) {
        return std::any_of(events.begin(), events.end(), [](const nlohmann::json& e) {
            return e["kind"] == "level" && e["action"] == "completed";
        });
    }
    static int mistakes(const std::vector<nlohmann::json>& events) {
        int most = 0;
        for (const auto& e : events)
            if (e["kind"] == "prefs" && e["action"] == "set" && e["key"] == "FalseAmount")
                most = std::max(most, e["value"].get<int>());
        return most;
    }
};

TEST_P(LevelScriptTest, SolutionScriptSolvesTheLevelWithoutAMistake) {
    const auto events = play("solution");
    EXPECT_TRUE(completed(events));
    EXPECT_EQ(mistakes(events), 0);
    for (const auto& e : events)
        EXPECT_FALSE(e["kind"] == "log" && e["level"] == "error") << e.dump();
}

TEST_P(LevelScriptTest, MistakeScriptCountsAMistakeAndLeavesTheLevelUnsolved) {
    const auto events = play("mistake");
    EXPECT_GE(mistakes(events), 1);
    EXPECT_FALSE(completed(events));
}

// One row per authored level: Level18 find, Level82 pick-item, Level22 draw,
// Level8 erase.
INSTANTIATE_TEST_SUITE_P(AuthoredLevels, LevelScriptTest,
                         testing::Values("Level18", "Level82", "Level22", "Level8"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
