// Plays every shipped level headless through the real executable by the two
// scripts beside it: the solution must complete it, the mistake script must
// count a mistake and leave it unsolved.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// The levels of the default stage order that ship a file, in that order: the
// play order of a fresh install, so a level's index there is its position.
std::vector<std::string> shippedPlayOrder() {
    std::vector<std::string> out;
    for (const std::string& key : ParseStageOrder(kDefaultStageOrder))
        if (fs::exists(kLevels / (key + ".json"))) out.push_back(key);
    return out;
}

struct Played {
    bool started = false, completed = false;
    int mistakes = 0;  // the stored mistake counter's highest value once the level started
};

class ShippedLevelTest : public GameRunTest, public testing::WithParamInterface<std::string> {
protected:
    // Plays the level at its own position (a stored progress that stands
    // there) by its script `<key>.<kind>.json`, quitting a second after the
    // script's last step.
    Played play(const std::string& kind) {
        const std::string key = GetParam();
        const auto order = shippedPlayOrder();
        const int index = static_cast<int>(std::find(order.begin(), order.end(), key) - order.begin());
        std::ifstream in(kLevels / (key + "." + kind + ".json"));
        json script = json::parse(in, nullptr, false);
        EXPECT_TRUE(script.is_array()) << key << "." << kind << ".json is missing or not a script";
        if (!script.is_array()) return {};
        script.push_back({{"wait", 1}});
        script.push_back({{"quit", true}});
        write("script.json", script.dump());
        write("settings.json", R"({"minLoadingTime": 0})");
        const json at = {{"int", index}};
        write("data/prefs.json", json{{"format", 1},
                                      {"values",
                                       {{"CurrentLevel", at},
                                        {"CurrentLevelDisplayKey", at},
                                        {"levelUnlockAmount", at},
                                        {"IsDoneTutorial", {{"int", 1}}}}}}
                                     .dump());
        auto r = runGame("--headless --max-seconds 120 --settings '" + path("settings.json") + "' --script '" +
                         path("script.json") + "' --trace '" + path("trace.jsonl") + "' " + dataArg());
        EXPECT_EQ(r.status, 0) << key << "." << kind << ".json:\n" << r.output;
        Played out;
        for (const json& e : readTrace("trace.jsonl")) {
            if (e["kind"] == "level" && e["key"] == key && e["index"] == index) {
                if (e["action"] == "started") out.started = true;
                if (e["action"] == "completed") out.completed = true;
            }
            if (out.started && e["kind"] == "prefs" && e["action"] == "set" && e["key"] == "FalseAmount")
                out.mistakes = std::max(out.mistakes, e["value"].get<int>());
        }
        return out;
    }
};

TEST_P(ShippedLevelTest, ItsSolutionSolvesIt) {
    Played p = play("solution");
    EXPECT_TRUE(p.started);
    EXPECT_TRUE(p.completed);
}

TEST_P(ShippedLevelTest, ItsMistakeCountsAndDoesNotSolveIt) {
    Played p = play("mistake");
    EXPECT_TRUE(p.started);
    EXPECT_GE(p.mistakes, 1);
    EXPECT_FALSE(p.completed);
}

INSTANTIATE_TEST_SUITE_P(StageOrder, ShippedLevelTest, testing::ValuesIn(shippedPlayOrder()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
