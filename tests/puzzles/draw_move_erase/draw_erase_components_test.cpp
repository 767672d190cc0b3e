// The draw and erase kinds as level assets name them: small levels read by
// the real loader, played by the level manager with scripts in the command
// line's form, solved by one script and not by a wrong move.

#include "puzzles/draw_move_erase/draw_erase_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "puzzles/draw_move_erase/level_draw.h"
#include "puzzles/draw_move_erase/level_erase.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

struct LevelScripts {
    const char* name;
    int level;
    const char* solve;
    const char* mistake;
    int mistakes;
};

class DrawEraseLevelTest : public PuzzleTest, public testing::WithParamInterface<LevelScripts> {};

TEST_P(DrawEraseLevelTest, TheSolutionCompletesTheLevel) {
    const LevelScripts& k = GetParam();
    EXPECT_EQ(playScripted(k.level, k.solve), "");
    EXPECT_TRUE(completed("Level" + std::to_string(k.level)));
    EXPECT_THAT(effects(), testing::IsSupersetOf({"correct", "clap", "levelComplete"}));
}

TEST_P(DrawEraseLevelTest, AWrongMoveCountsAMistakeAndDoesNotComplete) {
    const LevelScripts& k = GetParam();
    EXPECT_EQ(playScripted(k.level, k.mistake), "");
    EXPECT_FALSE(completed("Level" + std::to_string(k.level)));
    EXPECT_EQ(mistakes(), k.mistakes);
}

constexpr const char* kStarted = R"({"waitFor": {"kind": "level", "action": "started", "timeout": 5}})";
constexpr const char* kCompleted = R"({"waitFor": {"kind": "level", "action": "completed", "timeout": 5}})";

std::string script(const std::string& steps) {
    return std::string("[") + kStarted + ", " + steps + "]";
}

const std::string kDrawSolve = script(
    R"({"path": {"points": [[-0.8, 0.2], [0.8, 0.2], [0.8, 1.8], [-0.8, 1.8], [-0.8, 0.4]], "seconds": 1}}, )" +
    std::string(kCompleted));
const std::string kDrawMistake =
    script(R"({"path": {"points": [[-1.5, -3], [1.5, -3], [1.5, -4]], "seconds": 1}}, {"wait": 1})");
// The eraser sits a quarter unit above the finger: these rows sweep the whole square.
const std::string kEraseSolve = script(
    R"({"path": {"points": [[0, -3], [-0.9, -0.05], [0.9, -0.05], [0.9, 0.55], [-0.9, 0.55], [-0.9, 1.15],
                            [0.9, 1.15], [0.9, 1.7], [-0.9, 1.7]], "seconds": 4}}, )" +
    std::string(kCompleted));
// The pencil is the wrong tool: it goes home with the cross.
const std::string kEraseMistake = script(R"({"drag": {"from": [1.5, -3], "to": [0, 1], "seconds": 1}}, {"wait": 1.5})");

INSTANTIATE_TEST_SUITE_P(
    Levels, DrawEraseLevelTest,
    testing::Values(LevelScripts{"Draw", 901, kDrawSolve.c_str(), kDrawMistake.c_str(), 1},
                    LevelScripts{"Erase", 902, kEraseSolve.c_str(), kEraseMistake.c_str(), 1}),
    [](const testing::TestParamInfo<LevelScripts>& info) { return std::string(info.param.name); });

TEST_F(PuzzleTest, TheDrawAndEraseFieldsAreReadFromTheAssets) {
    ASSERT_EQ(playScripted(902, script(R"({"wait": 0.1})")), "");
    auto* erase = engine.findObjectOfType<LevelErase>();
    ASSERT_TRUE(erase);
    EXPECT_FLOAT_EQ(erase->targetRemove, 0.5f);
    ASSERT_TRUE(erase->erase2D);
    EXPECT_EQ(erase->erase2D->erSize, 40);
    EXPECT_EQ(erase->erase2D->m_Texture->width(), 200);
}

}  // namespace
}  // namespace puzzles_test
