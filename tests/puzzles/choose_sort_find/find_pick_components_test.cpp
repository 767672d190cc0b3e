// The find, pick-item, swipe, selection and sort kinds as level assets name
// them: small levels read by the real loader, played by the level manager with
// scripts in the command line's form, solved by one script and not by a wrong
// move.

#include "puzzles/choose_sort_find/find_pick_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/assets/object_template.h"
#include "puzzles/choose_sort_find/item_glass.h"
#include "puzzles/choose_sort_find/item_slot_canvas.h"
#include "puzzles/choose_sort_find/level_find.h"
#include "puzzles/choose_sort_find/level_pick_item.h"
#include "puzzles/choose_sort_find/level_selection.h"
#include "puzzles/choose_sort_find/level_sort.h"
#include "puzzles/choose_sort_find/level_swipe.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

// One level asset with two scripts: solve must complete it, and mistake must leave it open with
// exactly the given number of mistakes.
struct LevelScripts {
    const char* name;
    int level;
    std::string solve;
    std::string mistake;
    int mistakes;
};

// Joins the puzzle fixture with a parameter, so each test below runs once for every entry in the
// list of levels.
class FindPickLevelTest : public PuzzleTest, public testing::WithParamInterface<LevelScripts> {};

TEST_P(FindPickLevelTest, TheSolutionCompletesTheLevel) {
    const LevelScripts& k = GetParam();
    // playScripted returns an error text, so an empty one means that the script ran to its end.
    EXPECT_EQ(playScripted(k.level, k.solve), "");
    EXPECT_TRUE(completed("Level" + std::to_string(k.level)));
    // The three effects must be among those played; others are allowed.
    EXPECT_THAT(effects(), testing::IsSupersetOf({"correct", "clap", "levelComplete"}));
    EXPECT_EQ(mistakes(), 0);
}

TEST_P(FindPickLevelTest, AWrongMoveCountsItsMistakesAndDoesNotComplete) {
    const LevelScripts& k = GetParam();
    // The wrong script must run without an error as well. The mistake is told from the level's
    // state and the count, not from a failing script.
    EXPECT_EQ(playScripted(k.level, k.mistake), "");
    EXPECT_FALSE(completed("Level" + std::to_string(k.level)));
    EXPECT_EQ(mistakes(), k.mistakes);
}

// Wraps steps in a JSON array behind a wait for the level to start, so no touch comes too early.
// The steps are pasted in as they are: commas go between them, and the last one must have none.
std::string script(const std::string& steps) {
    return R"([{"waitFor": {"kind": "level", "action": "started", "timeout": 5}}, )" + steps + "]";
}
// Used as the last step of a solution. It holds the script until the level completes, for at most
// 5 seconds, so animations before the win need no fixed waits.
constexpr const char* kCompleted = R"({"waitFor": {"kind": "level", "action": "completed", "timeout": 5}})";

// The name of each entry becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores. In the Sort scripts the wait of 3.6 s just outlasts the 3.5 s
// preview, and the final wait of 5 s leaves room for the preview to play again.
INSTANTIATE_TEST_SUITE_P(
    Levels, FindPickLevelTest,
    testing::Values(
        LevelScripts{"Find", 903,
                     script(R"({"drag": {"from": [0, -3], "to": [1.2, 2], "seconds": 0.5}}, )" + std::string(kCompleted)),
                     script(R"({"drag": {"from": [0, -3], "to": [-1.5, 3], "seconds": 0.5}}, {"wait": 1})"), 1},
        // The decoy is two mistakes: one for the tap, one for the cross.
        LevelScripts{"PickItem", 904, script(R"({"tap": [1, 1]}, )" + std::string(kCompleted)),
                     script(R"({"tap": [-1, 1]}, {"wait": 1})"), 2},
        // The row is up, left, up: the preview runs 3.5 s, then the buttons take
        // it; down first is a wrong tap, one mistake, and the preview plays again.
        LevelScripts{"Sort", 909,
                     script(R"({"wait": 3.6}, {"tap": [0, -1.5]}, {"tap": [-1.5, -2.5]}, {"tap": [0, -1.5]}, )" +
                            std::string(kCompleted)),
                     script(R"({"wait": 3.6}, {"tap": [0, -3.5]}, {"wait": 5})"), 1}),
    [](const testing::TestParamInfo<LevelScripts>& info) { return std::string(info.param.name); });

TEST_F(PuzzleTest, TheFindFieldsAreReadFromTheAssets) {
    // A short script is enough, since the test looks at the component of the running level and
    // does not solve it.
    ASSERT_EQ(playScripted(903, script(R"({"wait": 0.1})")), "");
    auto* find = engine.findObjectOfType<LevelFind>();
    ASSERT_TRUE(find);
    // An assertion and not an expectation, because the next line indexes the first entry.
    ASSERT_EQ(find->dataFinds.size(), 1u);
    EXPECT_EQ(find->dataFinds[0].item->name(), "Dot");
    EXPECT_EQ(find->glass->name(), "Glass");
    EXPECT_TRUE(find->vfx);  // the star effect, loaded when the level began
}

// Three level kinds share one object, so a single file covers their fields. Its texts refer to
// components and objects by id: "find", "pick" and "swipe" are components, "glass" is the child.
// The win records differ on purpose: dataAnimation is a list for the find level and an object for
// the swipe level.
constexpr const char* kLevel = R"json({"objects": [{
  "name": "Level8",
  "components": [
    {"type": "LevelFind", "id": "find", "levelType": "Find", "radius": 0.3, "glass": {"ref": "glass"},
     "bounds": {"center": [0, 1, 0], "size": [2, 3, 0]}, "boundsClick": {"center": [0, 0, 0], "size": [9, 9, 9]},
     "dataFinds": [{"item": {"ref": "glass"}}],
     "winData": {"dataAnimation": [], "onComplete": [{"target": "find", "op": "ShowHint"}]}},
    {"type": "LevelPickItem", "id": "pick", "levelType": "Click", "isAny": true, "canChoose": false,
     "data": [{"item": {"ref": "glass"}, "isCorrectable": false,
               "onClick": [{"target": "pick", "op": "SetDelayChoose", "arg": 0.5}]}],
     "winData": {"winAction": [{"target": "pick", "op": "Warning"}]}},
    {"type": "LevelSwipe", "id": "swipe", "levelType": "Click",
     "winData": {"dataAnimation": {"animation": ["cheer", "idle"], "loop": true},
                 "winAction": [{"target": "swipe", "op": "Warning"}, {"target": "glass", "op": "SetActive", "arg": false}]}},
    {"type": "ItemSlotCanvas"}
  ],
  "children": [
    {"name": "glass", "id": "glass", "components": [{"type": "ItemGlass", "levelType": "Find", "selectScale": 1.3}]}
  ]
}]})json";

TEST_F(PuzzleTest, EveryFindAndPickFieldIsReadFromAFile) {
    // Parsing gives a value or an error text, and the error is printed if the value is missing.
    // The template is then placed in the engine without being played as a level.
    auto parsed = engine::ObjectTemplate::parse(kLevel, "Level8.json", registry);
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::GameObject& root = parsed.value->instantiate(engine);
    auto* find = root.getComponent<LevelFind>();
    EXPECT_FLOAT_EQ(find->radius, 0.3f);
    EXPECT_EQ(find->bounds.size, (engine::Vec3{2, 3, 0}));
    EXPECT_EQ(find->boundsClick.size.x, 9);
    auto* pick = root.getComponent<LevelPickItem>();
    EXPECT_TRUE(pick->isAny);
    EXPECT_FALSE(pick->canChoose);
    ASSERT_EQ(pick->data.size(), 1u);
    EXPECT_FALSE(pick->data[0].isCorrectable);
    // The pick-item and swipe levels share their win record; each reads its own.
    EXPECT_EQ(pick->winData.winAction.size(), 1u);
    EXPECT_TRUE(pick->winData.dataAnimation.animation.empty());
    auto* swipe = root.getComponent<LevelSwipe>();
    ASSERT_TRUE(swipe);
    EXPECT_EQ(swipe->winData.winAction.size(), 2u);
    EXPECT_EQ(swipe->winData.dataAnimation.animation, (std::vector<std::string>{"cheer", "idle"}));
    EXPECT_TRUE(swipe->winData.dataAnimation.loop);
    EXPECT_TRUE(root.getComponent<ItemSlotCanvas>());
    // The child is found by its name; the id, here the same word, serves the references inside the
    // file.
    auto* glass = root.findChild("glass")->getComponent<ItemGlass>();
    EXPECT_EQ(glass->levelType, LevelType::Find);
    EXPECT_FLOAT_EQ(glass->selectScale, 1.3f);

    // A bad box names the file and the field.
    auto bad = engine::ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "LevelFind", "bounds": {"centre": [0, 0]}}]}]})", "Bad.json",
        registry);
    // "centre" is not the field's name "center", so the whole template is refused and not just the
    // box.
    EXPECT_FALSE(bad.value);
    EXPECT_THAT(bad.error, testing::HasSubstr("Bad.json: objects[0].components[0].bounds"));
    bad = engine::ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "LevelSwipe", "winData": {"winActions": []}}]}]})", "Bad.json",
        registry);
    // One letter too many in winActions. A misspelt field is an error and not an event that
    // silently does nothing.
    EXPECT_FALSE(bad.value);
    EXPECT_THAT(bad.error, testing::HasSubstr("Bad.json: objects[0].components[0].winData.winActions: unknown field"));
}

// The swipe level: up on the first arrow, then left on the second, in order.
TEST_F(PuzzleTest, TheSwipeLevelIsSolvedInOrder) {
    // The direction is the end minus the start: [1, 1] to [1, 2] is one unit up, and [1, 1] to [0,
    // 1] is one unit left.
    EXPECT_EQ(playScripted(905, script(R"({"drag": {"from": [1, 1], "to": [1, 2], "seconds": 0.3}}, )"
                                       R"({"drag": {"from": [1, 1], "to": [0, 1], "seconds": 0.3}}, )" +
                                       std::string(kCompleted))),
              "");
    EXPECT_TRUE(completed("Level905"));
    EXPECT_THAT(effects(), testing::IsSupersetOf({"move", "clap", "levelComplete"}));
    EXPECT_EQ(mistakes(), 0);
    auto* swipe = engine.findObjectOfType<LevelSwipe>();
    ASSERT_TRUE(swipe);
    // The directions as read from the asset, in the order in which the script above answered them.
    EXPECT_EQ(swipe->data[0].swipeDirection, SwipeDirection::Up);
    EXPECT_EQ(swipe->data[1].swipeDirection, SwipeDirection::Left);
}

TEST_F(PuzzleTest, ASwipeLevelsWrongMovesDoNotComplete) {
    // Left first is the second arrow's way: no mark, no mistake; then a touch on empty space.
    EXPECT_EQ(playScripted(905, script(R"({"drag": {"from": [-1, 1], "to": [-2, 1], "seconds": 0.3}}, )"
                                       R"({"tap": [0, 3]}, {"wait": 1})")),
              "");
    EXPECT_FALSE(completed("Level905"));
    EXPECT_EQ(mistakes(), 1);
}

TEST_F(PuzzleTest, AnUnknownSwipeDirectionNamesTheFileAndField) {
    auto bad = engine::ObjectTemplate::parse(
        R"({"objects": [{"components": [{"type": "LevelSwipe", "data": [{"swipeDirection": "Sideways"}]}]}]})",
        "Bad.json", registry);
    EXPECT_FALSE(bad.value);
    // The path carries the index in the list, data[0], so the faulty entry can be found in a long
    // level.
    EXPECT_THAT(bad.error, testing::HasSubstr("Bad.json: objects[0].components[0].data[0].swipeDirection"));
}

// The selection level: the small circle, then the big one.
TEST_F(PuzzleTest, TheSelectionLevelIsSolvedInOrder) {
    // The order is the puzzle: the same two taps, starting with the one at [1, 1], make the
    // mistake in the next test.
    EXPECT_EQ(playScripted(906, script(R"({"tap": [-1, 1]}, {"tap": [1, 1]}, )" + std::string(kCompleted))), "");
    EXPECT_TRUE(completed("Level906"));
    EXPECT_THAT(effects(), testing::IsSupersetOf({"right", "clap", "levelComplete"}));
    EXPECT_EQ(mistakes(), 0);
    auto* selection = engine.findObjectOfType<LevelSelection>();
    ASSERT_TRUE(selection);
    // The index moves on with each right choice, 0 to 1 to 2, and ends one past the last of the
    // two items.
    EXPECT_EQ(selection->currentIndex, 2);
    EXPECT_FLOAT_EQ(selection->winData.delayShow, 0.2f);
    EXPECT_TRUE(selection->gameObject().findChild("Done")->activeSelf());
    // Stops the test before the first item is indexed if the list has another size.
    ASSERT_EQ(selection->selectionItem.size(), 2u);
    EXPECT_TRUE(selection->selectionItem[0]->isOnce);
    EXPECT_TRUE(selection->selectionItem[0]->check->activeSelf());
}

TEST_F(PuzzleTest, ASelectionLevelTappedOutOfOrderCountsAMistakeAndDoesNotComplete) {
    // The big circle first: the cross and Warning.
    EXPECT_EQ(playScripted(906, script(R"({"tap": [1, 1]}, {"wait": 1})")), "");
    EXPECT_FALSE(completed("Level906"));
    // One wrong tap counts twice, once for the cross and once for Warning, like the decoy of the
    // pick-item level.
    EXPECT_EQ(mistakes(), 2);
}

TEST_F(PuzzleTest, TheSelectionPiecesReadTheirFields) {
    // Three kinds of piece on one object, each with values of its own, so a field read into the
    // wrong component would show. The event points back at the object's own id, "L".
    auto parsed = engine::ObjectTemplate::parse(R"json({"objects": [{"name": "L", "id": "L", "components": [
      {"type": "SelectItem", "needShowAds": true, "delayAnim": 0.4, "interact": false,
       "selectEvent": [{"target": "L", "op": "SetActive", "arg": true}]},
      {"type": "ItemDeselect", "radiusClick": 1.5, "isCorrect": true},
      {"type": "ItemAction", "radiusCheck": 0.7, "offset": [1, 2, 0]}]}]})json",
                                                 "L.json", registry);
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::GameObject& root = parsed.value->instantiate(engine);
    auto* item = root.getComponent<SelectItem>();
    EXPECT_TRUE(item->needShowAds);
    EXPECT_FLOAT_EQ(item->delayAnim, 0.4f);
    EXPECT_FALSE(item->interact);
    // The event is read but not fired here, so its number is all that is checked.
    EXPECT_EQ(item->selectEvent.size(), 1u);
    EXPECT_FLOAT_EQ(root.getComponent<ItemDeselect>()->radiusClick, 1.5f);
    EXPECT_EQ(root.getComponent<ItemAction>()->offset, (engine::Vec3{1, 2, 0}));
}

}  // namespace
}  // namespace puzzles_test
