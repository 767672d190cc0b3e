// The level-select grid on the level loop: the looks of the slots for the
// stored progress, a tap that plays a reached level, rebuilding on every show
// and the scroll to the current level's row.

#include "levelflow/select_level_pop_up.h"

#include <gtest/gtest.h>

#include <string>

#include "levelflow/level_loop_fixture.h"
#include "platform/engine/ui/ui_grid_layout.h"
#include "progress/data_manager.h"

namespace {

using levelflow_test::LevelLoopTest;

// Eight play positions; position 5 is Level10.
constexpr const char* kOrder = "2, 3, 9, 15, 18, 10, 2, 3";

// A slot whose own look has every look object off, so a slot left as the
// template reads "template".
constexpr const char* kSlotTemplate = R"({"objects": [{"name": "Slot", "components": [
    {"type": "RectTransform"},
    {"type": "SelectLevelSlot", "uINormal": {"ref": "normal"}, "uICurrentLevel": {"ref": "current"},
     "uILock": {"ref": "lock"}, "levelText": {"ref": "caption"}}],
  "children": [
    {"name": "Normal", "id": "normal", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Current", "id": "current", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Lock", "id": "lock", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "caption"}]}]}]})";

// Shared setup for the popup tests. The constructor prepares the registry and the level order, but
// the popup exists only after a test calls startAt, which must come before any use of popup, looks
// or liveSlots.
class SelectLevelTest : public LevelLoopTest {
protected:
    SelectLevelTest() {
        // The slot template has a Text component, so the type must be registered before startAt
        // parses the template.
        registry.add<engine::Text>("Text");
        configure(kOrder);
        DataManager::SetIsDoneTutorials(true);
    }

    // Starts the loop at `current` with `unlocked` levels solved, and builds the popup.
    void startAt(int current, int unlocked) {
        // Progress is stored before startLoop so that the loop begins at the wanted level. The
        // current level is a zero-based position in kOrder, not a level number.
        DataManager::SetCurrentLevel(current);
        DataManager::SetCurrentLevelDisplay(current);
        DataManager::SetLevelUnlockAmount(unlocked);
        startLoop();
        engine::GameObject& object = popup_testing::uiChild(engine, *popups.hud->gameObject().parent(),
                                                            "SelectLevelPopUp");
        // The object is inactive before the popup component is added, so the popup stays closed
        // until a test calls Show.
        object.setActive(false);
        popup = object.addComponent<SelectLevelPopUp>();
        engine::GameObject& content = popup_testing::uiChild(engine, object, "Grid");
        grid = content.addComponent<engine::GridLayout>();
        grid->cellSize = {250, 250};
        grid->spacing = {30, 36};
        grid->columns = SelectLevelPopUp::kColumns;
        // The same Grid object serves as the scrolled content and as the parent of the slots, so
        // moving its anchored position moves the slots with it.
        popup->scrollRect.reset(content.getComponent<engine::RectTransform>());
        popup->parentSlot.reset(&content);
        auto parsed = engine::ObjectTemplate::parse(kSlotTemplate, "slot.json", registry);
        // The ASSERT macros return from the enclosing function without a value, so startAt has to
        // stay void.
        ASSERT_TRUE(parsed.value) << parsed.error;
        popup->selectLevelSlot = parsed.value;
    }

    // One letter per slot: C current, N normal, L locked, T the template's own look.
    std::string looks() const {
        std::string out;
        for (auto& ref : popup->selectLevelSlots) {
            const SelectLevelSlot* s = ref.get();
            const bool n = s->uINormal->activeSelf(), c = s->uICurrentLevel->activeSelf(),
                       l = s->uILock->activeSelf();
            // A letter is given only when exactly one look object is on. None on gives T, and two
            // or more at once give '?', which matches no expected string and so exposes a slot
            // with mixed looks.
            out += c && !n && !l ? 'C' : n && !c && !l ? 'N' : l && !c && !n ? 'L' : !n && !c && !l ? 'T' : '?';
        }
        return out;
    }
    // Counts the grid's children that are still alive, so a destroyed slot that remains in the
    // child list is left out.
    int liveSlots() const {
        int n = 0;
        for (auto& child : popup->parentSlot->children())
            if (child->isAlive()) ++n;
        return n;
    }

    SelectLevelPopUp* popup = nullptr;
    engine::GridLayout* grid = nullptr;
};

// looks holds one letter per play position, eight in all for kOrder, in the letters that looks()
// returns.
struct LookCase {
    const char* name;
    int current;
    int unlocked;
    const char* looks;
};

class SlotLookTest : public SelectLevelTest, public testing::WithParamInterface<LookCase> {};

TEST_P(SlotLookTest, EachSlotShowsTheLookOfItsProgress) {
    startAt(GetParam().current, GetParam().unlocked);
    popup->Show();
    EXPECT_EQ(looks(), GetParam().looks);
    // Captions count from 1 while level counts from 0, so the last of the eight slots reads
    // "Level\n8" and has level 7.
    EXPECT_EQ(popup->selectLevelSlots[0]->levelText->text(), "Level\n1");
    EXPECT_EQ(popup->selectLevelSlots[7]->levelText->text(), "Level\n8");
    EXPECT_EQ(popup->selectLevelSlots[7]->level, 7);
}

// The current slot shows C even when it is also the frontier, as in FreshProgress. Otherwise a
// position below the unlocked amount is N, the one equal to it keeps the template's look, and
// those above are L. With current 2 and unlocked 5, positions 0, 1, 3 and 4 are N, 2 is C, 5 is T,
// and 6 and 7 are L.
INSTANTIATE_TEST_SUITE_P(Progress, SlotLookTest,
                         testing::Values(LookCase{"FreshProgress", 0, 0, "CLLLLLLL"},
                                         LookCase{"FiveSolvedPlayingTheThird", 2, 5, "NNCNNTLL"},
                                         LookCase{"ReplayingBehindTheFrontier", 1, 3, "NCNTLLLL"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectLevelTest, TappingTheFrontierSlotPlaysItAndClosesThePopup) {
    startAt(2, 5);
    int chosen = 0;
    auto sub = SelectLevelPopUp::onSelectLevel.subscribe([&] { ++chosen; });
    popup->Show();
    run(1);  // the popup starts and listens for the choice
    // Position 5 equals the unlocked amount, so it is the first unsolved level and may be played.
    // Choosing it moves the current level but leaves the unlocked amount at 5, since nothing has
    // been solved yet.
    popup->selectLevelSlots[5]->OnClick();

    EXPECT_EQ(DataManager::CurrentLevel(), 5);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), 5);
    EXPECT_EQ(DataManager::levelUnlockAmount(), 5);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_EQ(chosen, 1);
    // The first "started" entry is the level startLoop began with, and the second is the chosen
    // one, which is waited for.
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_EQ(levelKeys("started").back(), "Level10");
    // The event is a static member that outlives this test, while the handler refers to the local
    // chosen.
    SelectLevelPopUp::onSelectLevel.unsubscribe(sub);
}

TEST_F(SelectLevelTest, TapsOnLockedSlotsAndOnTheCurrentSlotAreIgnored) {
    startAt(2, 5);
    popup->Show();
    run(1);
    // With 5 levels unlocked, positions 6 and 7 are locked, and 2 is the level being played.
    for (int slot : {6, 7, 2}) popup->selectLevelSlots[static_cast<std::size_t>(slot)]->OnClick();
    // Gives a wrongly accepted tap time to take effect before the checks, which expect just the
    // initial level start.
    run(60);
    EXPECT_EQ(DataManager::CurrentLevel(), 2);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(levelKeys("started").size(), 1u);
}

TEST_F(SelectLevelTest, OpeningTwiceBuildsOneSlotPerLevel) {
    startAt(0, 0);
    popup->Show();
    run(1);
    popup->Show();
    run(1);
    // The popup's list and the grid's living children are checked separately: old slots left
    // behind by the second Show could show up in either one.
    EXPECT_EQ(popup->selectLevelSlots.size(), 8u);
    EXPECT_EQ(liveSlots(), 8);
    EXPECT_EQ(looks(), "CLLLLLLL");
}

struct ScrollCase {
    const char* name;
    int current;
    float y;  // with cells 250 high and 36 apart
};

class ScrollTest : public SelectLevelTest, public testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, TheGridIsScrolledToTheCurrentLevelsRow) {
    startAt(GetParam().current, 7);
    // The starting offset differs from every expected y, so even the 0 of the first row proves
    // that Show wrote it, while x must stay at 12. No run follows Show, so the scroll has to
    // happen within that call.
    popup->scrollRect->setAnchoredPosition({12, 400});
    popup->Show();
    EXPECT_FLOAT_EQ(popup->scrollRect->anchoredPosition().x, 12);
    EXPECT_FLOAT_EQ(popup->scrollRect->anchoredPosition().y, GetParam().y);
}

// The row comes from whole division by 3 columns, but the gap is added in proportion to the
// position. Position 2 gives 0 + 36 * 2 / 3 = 24, and position 4 gives 250 + 36 * 4 / 3 = 298. The
// 3.0f keeps the division in floating point.
INSTANTIATE_TEST_SUITE_P(Rows, ScrollTest,
                         testing::Values(ScrollCase{"FirstLevelAtTheTop", 0, 0},
                                         ScrollCase{"ThirdLevelStillFirstRow", 2, 36 * 2 / 3.0f},
                                         ScrollCase{"FifthLevelSecondRow", 4, 250 + 36 * 4 / 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
