// The draw and erase kinds as level assets name them: small levels read by
// the real loader, played by the level manager with scripts in the command
// line's form, solved by one script and not by a wrong move.

#include "puzzles/draw_move_erase/draw_erase_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/assets/object_template.h"
#include "puzzles/draw_move_erase/item_draw.h"
#include "puzzles/draw_move_erase/level_draw.h"
#include "puzzles/draw_move_erase/level_erase.h"
#include "puzzles/draw_move_erase/level_multi_erase.h"
#include "puzzles/draw_move_erase/line_color_change.h"
#include "puzzles/draw_move_erase/pencil_draw.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

// One row per level. The number both picks the level to play and forms the name checked for
// completion, so 901 is looked up as "Level901". The script pointers are borrowed, so the strings
// behind them must outlive the tests.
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
    // playScripted returns a text that is empty when the script ran through, so a wait that timed
    // out fails here with its message.
    EXPECT_EQ(playScripted(k.level, k.solve), "");
    EXPECT_TRUE(completed("Level" + std::to_string(k.level)));
    // A superset match lets the level play other effects as well and ignores their order.
    EXPECT_THAT(effects(), testing::IsSupersetOf({"correct", "clap", "levelComplete"}));
}

// The script itself must still run without error: a wrong move is ordinary play, seen only in the
// mistake count and in the completion that never comes.
TEST_P(DrawEraseLevelTest, AWrongMoveCountsAMistakeAndDoesNotComplete) {
    const LevelScripts& k = GetParam();
    EXPECT_EQ(playScripted(k.level, k.mistake), "");
    EXPECT_FALSE(completed("Level" + std::to_string(k.level)));
    EXPECT_EQ(mistakes(), k.mistakes);
}

// Each script begins with this wait, so no finger step is played before the level reports its
// start; after 5 seconds without it the script gives up.
constexpr const char* kStarted = R"({"waitFor": {"kind": "level", "action": "started", "timeout": 5}})";
constexpr const char* kCompleted = R"({"waitFor": {"kind": "level", "action": "completed", "timeout": 5}})";

// Joins the steps into one JSON array behind the start wait. The steps must be comma-separated
// objects with no comma at the end, or the array is malformed.
std::string script(const std::string& steps) {
    return std::string("[") + kStarted + ", " + steps + "]";
}

// Traces a square 1.6 units wide from (-0.8, 0.2) and stops at (-0.8, 0.4), 0.2 short of closing
// it. The raw text ends in a comma because the completion wait follows as the next element.
const std::string kDrawSolve = script(
    R"({"path": {"points": [[-0.8, 0.2], [0.8, 0.2], [0.8, 1.8], [-0.8, 1.8], [-0.8, 0.4]], "seconds": 1}}, )" +
    std::string(kCompleted));
// This stroke stays at y = -3 and below, well away from the square that solves the level. The
// final wait gives the level a second to judge it before the test reads the count.
const std::string kDrawMistake =
    script(R"({"path": {"points": [[-1.5, -3], [1.5, -3], [1.5, -4]], "seconds": 1}}, {"wait": 1})");
// The eraser sits a quarter unit above the finger: these rows sweep the whole square.
const std::string kEraseSolve = script(
    R"({"path": {"points": [[0, -3], [-0.9, -0.05], [0.9, -0.05], [0.9, 0.55], [-0.9, 0.55], [-0.9, 1.15],
                            [0.9, 1.15], [0.9, 1.7], [-0.9, 1.7]], "seconds": 4}}, )" +
    std::string(kCompleted));
// The pencil is the wrong tool: it goes home with the cross.
const std::string kEraseMistake = script(R"({"drag": {"from": [1.5, -3], "to": [0, 1], "seconds": 1}}, {"wait": 1.5})");

// The c_str() pointers stay valid because the script strings are constants at namespace scope. The
// last argument names each test after its row, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Levels, DrawEraseLevelTest,
    testing::Values(LevelScripts{"Draw", 901, kDrawSolve.c_str(), kDrawMistake.c_str(), 1},
                    LevelScripts{"Erase", 902, kEraseSolve.c_str(), kEraseMistake.c_str(), 1}),
    [](const testing::TestParamInfo<LevelScripts>& info) { return std::string(info.param.name); });

// The script only waits, so the fields are read from a running level whose picture no finger has
// touched.
TEST_F(PuzzleTest, TheDrawAndEraseFieldsAreReadFromTheAssets) {
    ASSERT_EQ(playScripted(902, script(R"({"wait": 0.1})")), "");
    auto* erase = engine.findObjectOfType<LevelErase>();
    ASSERT_TRUE(erase);
    EXPECT_FLOAT_EQ(erase->targetRemove, 0.5f);
    ASSERT_TRUE(erase->erase2D);
    EXPECT_EQ(erase->erase2D->erSize, 40);
    // The texture still has the picture's full width; a cleared eraser would hold a single pixel.
    EXPECT_EQ(erase->erase2D->m_Texture->width(), 200);
}

// The kinds no fixture level uses, with the fields a file gives them.
constexpr const char* kLevel = R"json({"objects": [{
  "name": "Level7",
  "components": [
    {"type": "LevelMultiErase", "id": "level", "levelType": "Erase", "targetRemove": 0.7,
     "multiErase2D": [{"ref": "first"}, {"ref": "second"}], "erase": {"ref": "mesh"},
     "completeDatas": [{"completeAction": [{"target": "pencil", "op": "Draw"}]}, {}],
     "winData": {"data": [], "winAction": [{"target": "level", "op": "ShowHint"}]}}
  ],
  "children": [
    {"name": "first", "components": [
      {"type": "SpriteRenderer", "sprite": {"shape": "rect", "width": 8, "height": 8}},
      {"type": "BoxCollider2D"}, {"type": "SpriteFlash", "id": "flash", "duration": 0.4},
      {"type": "Erase2D", "id": "first", "erSize": 12, "zeroAlpha": [0, 0, 0, 0], "autoScale": true,
       "flashTool": {"ref": "flash"}}]},
    {"name": "second", "components": [
      {"type": "SpriteRenderer", "sprite": {"shape": "rect", "width": 8, "height": 8}},
      {"type": "BoxCollider2D"}, {"type": "Erase2D", "id": "second"}]},
    {"name": "mesh", "components": [
      {"type": "SpriteRenderer", "sprite": {"shape": "rect", "width": 8, "height": 8}},
      {"type": "QuadCollider"}, {"type": "Erase", "id": "mesh", "erSize": 5, "isTest": true}]},
    {"name": "line", "components": [
      {"type": "LineRenderer", "id": "line"},
      {"type": "LineColorChange", "lineRender": {"ref": "line"}, "temp": ["#FF0000", "#0000FF"]}]},
    {"name": "a", "id": "a"}, {"name": "b", "id": "b"},
    {"name": "pencil", "active": false, "components": [
      {"type": "PencilDraw", "id": "pencil", "movePoints": [{"ref": "a"}, {"ref": "b"}],
       "onComplete": [{"target": "level", "op": "Warning"}]}]},
    {"name": "tool", "components": [
      {"type": "SpriteRenderer", "id": "marker"},
      {"type": "ItemDraw", "levelType": "Draw", "iconSelectDraw": {"ref": "marker"}}]}
  ]
}]})json";

// The file is parsed and instantiated directly, without the level manager or a script, so what is
// checked is how types, fields and references between objects are read.
TEST_F(PuzzleTest, EveryOtherDrawAndEraseKindIsReadFromAFile) {
    auto parsed = engine::ObjectTemplate::parse(kLevel, "Level7.json", registry);
    ASSERT_TRUE(parsed.value) << parsed.error;
    // Instantiating also runs the level's own setup: nothing in the file disables the second
    // eraser, yet it is found disabled below.
    engine::GameObject& root = parsed.value->instantiate(engine);
    auto* level = root.getComponent<LevelMultiErase>();
    ASSERT_TRUE(level);
    EXPECT_FLOAT_EQ(level->targetRemove, 0.7f);
    // Stops the test on a wrong size, since the entries are indexed below.
    ASSERT_EQ(level->multiErase2D.size(), 2u);
    // The second entry is an empty object in the file and still takes its place in the list.
    EXPECT_EQ(level->completeDatas.size(), 2u);
    Erase2D* first = level->multiErase2D[0].get();
    EXPECT_EQ(first->erSize, 12);
    EXPECT_TRUE(first->autoScale);
    EXPECT_EQ(first->zeroAlpha, (engine::Color{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(first->flashTool->duration, 0.4f);
    EXPECT_FALSE(level->multiErase2D[1]->enabled());  // only the first is erasable
    EXPECT_EQ(level->erase->erSize, 5);
    EXPECT_TRUE(level->erase->isTest);
    auto* pulse = root.findChild("line")->getComponent<LineColorChange>();
    EXPECT_EQ(pulse->temp.size(), 2u);
    // The file gives only temp, so these two entries are not read from a key of their own.
    EXPECT_EQ(pulse->color.size(), 2u);
    auto* pencil = root.findChild("pencil")->getComponent<PencilDraw>();
    EXPECT_EQ(pencil->movePoints.size(), 2u);
    auto* tool = root.findChild("tool")->getComponent<ItemDraw>();
    EXPECT_EQ(tool->levelType, LevelType::Draw);
    EXPECT_TRUE(tool->iconSelectDraw);

    // The first picture's callbacks trace the pencil.
    level->completeDatas[0].completeAction.invoke();
    // The pencil is inactive in the file, so only the invoked Draw action can have switched its
    // object on. Calling the action directly spares the test from erasing up to the 0.7 target.
    EXPECT_TRUE(pencil->gameObject().activeSelf());
}

}  // namespace
}  // namespace puzzles_test
