// The level flow's fields and operations as asset files write them, and the
// errors a bad value gives.

#include "levelflow/levelflow_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level_loop_fixture.h"
#include "levelflow/game_manager.h"
#include "levelflow/level_controller.h"
#include "platform/engine/assets/object_template.h"
#include "progress/data_manager.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace levelflow_test {
namespace {

// The ids may sit on an object, as with "cheat", or on a component, as with "level", and a ref can
// name an id that appears further down: winAction targets "level" before the Level7 object is
// declared. The hint is authored inactive, so that finding it active later can only come from an
// operation.
constexpr const char* kScene = R"json({"objects": [{
  "name": "Main",
  "components": [
    {"type": "LevelManager", "id": "manager", "levelRate": [5, 10], "levelShowLevelBonus": [3],
     "levelTable": {"levelKeys": ["Level1"], "sort": "5, 1"},
     "winData": {"data": [{"animation": ["win", "idle"], "loop": true, "skeletonAnimation": null}],
                 "winAction": [{"target": "level", "op": "ShowHint"}]}},
    {"type": "GameManager", "gameState": "IDLE", "isShowDebug": true, "cheatPanel": {"ref": "cheat"}}
  ],
  "children": [
    {"name": "cheat", "id": "cheat"},
    {"name": "Level7", "components": [
      {"type": "TapToWinLevel", "id": "level", "levelType": "Erase", "delayWin": 0.5,
       "title": "Rub it out", "hintObj": {"ref": "hint"}},
      {"type": "LevelController", "id": "controller", "levelBase": {"ref": "level"}, "radiusClick": 0.75,
       "offset": [0, 0.5], "mode": "Draw", "isMultiErase": true,
       "itemDrags": [{"ref": "eraser"}], "erase2D": {"ref": "picture"}, "erase2Ds": [],
       "actionPointerDown": [{"target": "level", "op": "Warning"}],
       "actionPointerUp": [{"target": "controller", "op": "SetActiveButtonEraser", "arg": false}]}
    ],
    "children": [
      {"name": "hint", "id": "hint", "active": false},
      {"name": "eraser", "components": [{"type": "ItemDrag", "id": "eraser", "levelType": "Erase"}]},
      {"name": "picture", "components": [{"type": "Erase2D", "id": "picture"}]}
    ]}
  ]
}]})json";

TEST_F(LevelLoopTest, EveryAuthoredFieldAndOperationIsReadFromAFile) {
    auto parsed = engine::ObjectTemplate::parse(kScene, "Main.json", registry);
    // A failed parse leaves no value to dereference, so the test stops here and prints the
    // parser's own message.
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::GameObject& main = parsed.value->instantiate(engine);

    auto* m = main.getComponent<LevelManager>();
    ASSERT_TRUE(m);
    EXPECT_THAT(m->levelRate, ElementsAre(5, 10));
    EXPECT_THAT(m->levelShowLevelBonus, ElementsAre(3));
    EXPECT_THAT(m->levelTable.levelKeys, ElementsAre("Level1"));
    EXPECT_EQ(m->levelTable.sort, "5, 1");
    ASSERT_EQ(m->winData.data.size(), 1u);
    EXPECT_THAT(m->winData.data[0].animation, ElementsAre("win", "idle"));
    EXPECT_TRUE(m->winData.data[0].loop);

    auto* game = main.getComponent<GameManager>();
    EXPECT_EQ(game->gameState, GAME_STATE::IDLE);
    EXPECT_TRUE(game->isShowDebug);
    EXPECT_EQ(game->cheatPanel.get(), main.findChild("cheat"));

    engine::GameObject& levelObject = *main.findChild("Level7");
    // The file authors a TapToWinLevel, but the lookup is by its base type. The same pointer is
    // compared with controller->levelBase below, which shows that the ref resolved to this very
    // component.
    auto* level = levelObject.getComponent<LevelBase>();
    EXPECT_EQ(level->levelType, LevelType::Erase);
    // 0.5, like 0.75 below, has an exact float representation, so plain equality is enough.
    EXPECT_EQ(level->delayWin, 0.5f);
    EXPECT_EQ(level->title, "Rub it out");
    auto* controller = levelObject.getComponent<LevelController>();
    EXPECT_EQ(controller->levelBase.get(), level);
    EXPECT_EQ(controller->radiusClick, 0.75f);
    EXPECT_EQ(controller->offset.y, 0.5f);
    EXPECT_EQ(controller->mode, Mode::Draw);
    EXPECT_TRUE(controller->isMultiErase);
    ASSERT_EQ(controller->itemDrags.size(), 1u);
    EXPECT_EQ(controller->itemDrags[0]->levelType, LevelType::Erase);
    EXPECT_TRUE(controller->erase2D);

    // Invoking the actions proves that the target and op names were bound to real calls. ShowHint
    // must set the flag and also switch on the object that hintObj refers to.
    m->winData.winAction.invoke();
    EXPECT_TRUE(level->isShowHint);
    EXPECT_TRUE(main.findChild("Level7/hint")->activeSelf());
    controller->actionPointerDown.invoke();
    EXPECT_EQ(DataManager::falseAmount(), 1);
    // This operation carries an argument: the authored false must reach SetActiveButtonEraser,
    // which then switches off the object of the drag listed in itemDrags.
    controller->actionPointerUp.invoke();
    EXPECT_FALSE(main.findChild("Level7/eraser")->activeSelf());
}

// One broken component: name becomes the test's suffix, so it must be unique and made of letters
// and digits, component is a whole JSON object, and wantPath is the field's path within that
// component.
struct BadField {
    const char* name;
    const char* component;
    const char* wantPath;
};

class BadFieldTest : public LevelLoopTest, public testing::WithParamInterface<BadField> {};

// The component is wrapped as the only one of the only object, so both indices in the expected
// path are 0. For UnknownLevelKind the error must contain "levels/Level7.json:
// objects[0].components[0].levelType"; the wording after the path is left free.
TEST_P(BadFieldTest, ABadValueNamesTheFileAndTheField) {
    std::string text = std::string(R"({"objects": [{"name": "Level7", "components": [)") +
                       GetParam().component + "]}]}";
    auto parsed = engine::ObjectTemplate::parse(text, "levels/Level7.json", registry);
    EXPECT_FALSE(parsed.value);
    EXPECT_THAT(parsed.error, HasSubstr("levels/Level7.json: objects[0].components[0]." +
                                        std::string(GetParam().wantPath)));
}

// The cases cover two kinds of mistake: a name outside an enum's known values, and a JSON value of
// the wrong type, either text or a list where a number belongs.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    testing::Values(
        BadField{"UnknownLevelKind", R"({"type": "TapToWinLevel", "levelType": "Pencil"})",
                 "levelType"},
        BadField{"TextForANumber", R"({"type": "TapToWinLevel", "delayWin": "soon"})", "delayWin"},
        BadField{"UnknownMode", R"({"type": "LevelController", "mode": "Paint"})", "mode"},
        BadField{"ListForARadius", R"({"type": "LevelController", "radiusClick": [1]})",
                 "radiusClick"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace levelflow_test
