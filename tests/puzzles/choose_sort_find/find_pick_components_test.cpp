// The find and pick-item kinds as level assets name them: small levels read
// by the real loader, played by the level manager with scripts in the command
// line's form, solved by one script and not by a wrong move.

#include "puzzles/choose_sort_find/find_pick_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "puzzles/choose_sort_find/level_find.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

struct LevelScripts {
    const char* name;
    int level;
    std::string solve;
    std::string mistake;
    int mistakes;
};

class FindPickLevelTest : public PuzzleTest, public testing::WithParamInterface<LevelScripts> {};

TEST_P(FindPickLevelTest, TheSolutionCompletesTheLevel) {
    const LevelScripts& k = GetParam();
    EXPECT_EQ(playScripted(k.level, k.solve), "");
    EXPECT_TRUE(completed("Level" + std::to_string(k.level)));
    EXPECT_THAT(effects(), testing::IsSupersetOf({"correct", "clap", "levelComplete"}));
    EXPECT_EQ(mistakes(), 0);
}

TEST_P(FindPickLevelTest, AWrongMoveCountsItsMistakesAndDoesNotComplete) {
    const LevelScripts& k = GetParam();
    EXPECT_EQ(playScripted(k.level, k.mistake), "");
    EXPECT_FALSE(completed("Level" + std::to_string(k.level)));
    EXPECT_EQ(mistakes(), k.mistakes);
}

std::string script(const std::string& steps) {
    return R"([{"waitFor": {"kind": "level", "action": "started", "timeout": 5}}, )" + steps + "]";
}
constexpr const char* kCompleted = R"({"waitFor": {"kind": "level", "action": "completed", "timeout": 5}})";

INSTANTIATE_TEST_SUITE_P(
    Levels, FindPickLevelTest,
    testing::Values(
        LevelScripts{"Find", 903,
                     script(R"({"drag": {"from": [0, -3], "to": [1.2, 2], "seconds": 0.5}}, )" + std::string(kCompleted)),
                     script(R"({"drag": {"from": [0, -3], "to": [-1.5, 3], "seconds": 0.5}}, {"wait": 1})"), 1},
        // The decoy is two mistakes: one for the tap, one for the cross.
        LevelScripts{"PickItem", 904, script(R"({"tap": [1, 1]}, )" + std::string(kCompleted)),
                     script(R"({"tap": [-1, 1]}, {"wait": 1})"), 2}),
    [](const testing::TestParamInfo<LevelScripts>& info) { return std::string(info.param.name); });

TEST_F(PuzzleTest, TheFindFieldsAreReadFromTheAssets) {
    ASSERT_EQ(playScripted(903, script(R"({"wait": 0.1})")), "");
    auto* find = engine.findObjectOfType<LevelFind>();
    ASSERT_TRUE(find);
    ASSERT_EQ(find->dataFinds.size(), 1u);
    EXPECT_EQ(find->dataFinds[0].item->name(), "Dot");
    EXPECT_EQ(find->glass->name(), "Glass");
    EXPECT_TRUE(find->vfx);  // the star effect, loaded when the level began
}

}  // namespace
}  // namespace puzzles_test
