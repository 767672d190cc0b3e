// The debug level-jump panel: its rows name each play position and its level,
// a tap jumps there, a recycled row jumps only to the level it now shows, and
// a player's run (no debug build, no --cheats) never shows the panel or its
// button.

#include "ui/cheat_popup.h"

#include <gtest/gtest.h>

#include <string>

#include "levelflow/level_loop_fixture.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_scroll_view.h"
#include "platform/engine/ui/ui_text.h"
#include "progress/data_manager.h"

namespace {

using levelflow_test::LevelLoopTest;
using popup_testing::uiChild;

// The index counts from 0 and the shown position from 1, while the number in brackets comes from
// the key: index 9 with Level9 reads "Level 10" and "doc:9".
struct RowCase {
    const char* name;
    int index;
    const char* key;
    const char* text;
};

class CheatRowTextTest : public testing::TestWithParam<RowCase> {};

TEST_P(CheatRowTextTest, NamesThePlayPositionAndTheLevelsNumber) {
    EXPECT_EQ(CheatPopup::RowText(GetParam().index, GetParam().key), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rows, CheatRowTextTest,
                         testing::Values(RowCase{"FirstRowLevel12", 0, "Level12", "Level 1<size=30>( level in doc:12)"},
                                         RowCase{"TenthRowLevel9", 9, "Level9", "Level 10<size=30>( level in doc:9)"}),
                         [](const auto& info) { return std::string(info.param.name); });

class CheatPopupTest : public LevelLoopTest {
protected:
    CheatPopupTest() {
        // Eight play positions whose numbers differ from their levels: position 2 holds level 9. A
        // jump that confused position with level would therefore start the wrong one.
        configure("2, 3, 9, 15, 18, 10, 2, 3");
        DataManager::SetIsDoneTutorials(true);
        // Lets the panel open in a build without debug as well; the last test takes this service
        // away again.
        engine.setService(std::make_shared<DebugCheats>());
    }
    // The panel with a list three rows high, rows made in code.
    void build() {
        engine::GameObject& canvas = *popups.hud->gameObject().parent();
        engine::GameObject& o = uiChild(engine, canvas, "Cheat Panel");
        // Stays off while the list is wired, so the panel is first shown by Open, with Scroll
        // already set.
        o.setActive(false);
        panel = o.addComponent<CheatPopup>();
        engine::GameObject& view = uiChild(engine, o, "View");
        // Three rows of 150 fill the height of 450; the scroll distance in the recycling test
        // relies on this.
        view.getComponent<engine::RectTransform>()->setSizeDelta({800, 450});
        auto* scroll = view.addComponent<engine::ScrollView>();
        content = uiChild(engine, view, "Content").getComponent<engine::RectTransform>();
        scroll->setContent(content);
        list = view.addComponent<engine::RecyclingList>();
        list->makeItem = [this](engine::GameObject& parent) {
            engine::GameObject& row = uiChild(engine, parent, "Row");
            // The tests click this Button and read the Text below it, so each row needs both.
            row.addComponent<engine::Button>();
            popup_testing::textOn(engine, row, "Label");
            return &row;
        };
        panel->Scroll.reset(list);
    }
    // Gives null for an index that is scrolled out of view, as only visible rows have an object.
    engine::GameObject* rowShowing(int index) const {
        auto it = list->visibleRows().find(index);
        return it == list->visibleRows().end() ? nullptr : it->second.get();
    }
    static std::string label(engine::GameObject& row) {
        return row.getComponentInChildren<engine::Text>()->text();
    }

    CheatPopup* panel = nullptr;
    engine::RecyclingList* list = nullptr;
    engine::RectTransform* content = nullptr;
};

TEST_F(CheatPopupTest, ARowJumpsToItsLevelAndThePanelGoes) {
    startLoop();
    build();
    panel->Open();
    run(2);
    ASSERT_EQ(list->count(), 8);
    engine::GameObject* row = rowShowing(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(label(*row), "Level 3<size=30>( level in doc:9)");
    row->getComponent<engine::Button>()->click();
    // The panel and the stored level change within the click itself, while the level start needs
    // more frames and is waited for below.
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(DataManager::CurrentLevel(), 2);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), 2);
    // The first start came from startLoop, so the jump is the second.
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_EQ(levelKeys("started").back(), "Level9");
}

TEST_F(CheatPopupTest, ARecycledRowJumpsOnlyToTheLevelItNowShows) {
    startLoop();
    build();
    panel->Open();
    run(2);
    engine::GameObject* row = rowShowing(0);
    ASSERT_NE(row, nullptr);
    // Scrolls five rows down, 750 units. Eight rows take 1200 and the view shows 450, so this is
    // the very end of the list, where rows 5 to 7 are in view.
    content->setAnchoredPosition({0, 150 * 5});
    run(1);
    int reused = -1;
    for (auto& [index, shown] : list->visibleRows())
        if (shown.get() == row) reused = index;
    ASSERT_GE(reused, 5) << "the first row's object shows a later row now";
    // A listener left over from row 0 would make this 2, and one click would then jump twice.
    EXPECT_EQ(row->getComponent<engine::Button>()->onClick.size(), 1u);
    row->getComponent<engine::Button>()->click();
    EXPECT_EQ(DataManager::CurrentLevel(), reused);
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_EQ(levelKeys("started").size(), 2u) << "one jump, not two";
    // Keeps running after the jump, so that a second start arriving late would be counted too.
    run(60);
    EXPECT_EQ(levelKeys("started").size(), 2u);
}

TEST_F(CheatPopupTest, APlayersRunNeverShowsThePanelOrItsButton) {
#ifndef NDEBUG
    GTEST_SKIP() << "a debug build always offers the panel";
#endif
    engine.setService<DebugCheats>(nullptr);
    startLoop();
    build();
    engine::GameObject& button = uiChild(engine, *popups.hud->gameObject().parent(), "Debug Button");
    // Switched off while the panel is attached, so that switching it on is what triggers the
    // check.
    button.setActive(false);
    button.addComponent<CheatButton>()->panel.reset(panel);
    button.setActive(true);
    EXPECT_FALSE(button.activeSelf());
    panel->Open();
    EXPECT_FALSE(panel->gameObject().activeSelf());
    panel->gameObject().setActive(true);
    EXPECT_FALSE(panel->gameObject().activeSelf()) << "switched on by other means, it goes at once";

    // The same button that was refused now stays on, so the permission is looked up at each
    // activation and not remembered from the first.
    engine.setService(std::make_shared<DebugCheats>());
    button.setActive(true);
    EXPECT_TRUE(button.activeSelf());
    button.getComponent<CheatButton>()->Open();
    EXPECT_TRUE(panel->gameObject().activeSelf());
}

}  // namespace
