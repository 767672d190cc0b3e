// The in-level HUD on the level loop: the level line and riddle, the hint
// (free on the first level, one video on the others, then free for the rest
// of the level), the skip, the tutorial hand, and the tool tray.

#include "ui/main_popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "ads/fake_ads.h"
#include "core/observer.h"
#include "core/observer_name.h"
#include "levelflow/level_loop_fixture.h"
#include "progress/data_manager.h"
#include "levelflow/select_level_pop_up.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using ads_testing::FakeAds;
using levelflow_test::LevelLoopTest;

class MainPopupTest : public LevelLoopTest {
protected:
    MainPopupTest() {
        configure("2, 3, 9");
        DataManager::SetIsDoneTutorials(true);
    }
    bool badgeShown() const { return popups.badge->activeSelf(); }
    // Hands under the hint button that are still alive.
    int hands() const {
        // A destroyed hand may still be listed among the children, so the name alone is not
        // enough.
        int n = 0;
        for (auto& child : popups.hintButton->children())
            if (child->name() == "Hand(Clone)" && child->isAlive()) ++n;
        return n;
    }

    // Filled in by makeFacade() when a test passes its address, and null until then. It is not
    // owned here.
    FakeAds* provider = nullptr;
};

// The free hint never asks the provider for a video, yet it sets isBuyHint just as a paid one
// does.
TEST_F(MainPopupTest, TheFirstLevelsHintIsFreeAndShowsNoBadge) {
    ads_testing::makeFacade(engine, true, &provider);
    LevelManager& m = startLoop();
    EXPECT_EQ(popups.hud->levelLabel->text(), "LEVEL 1");
    EXPECT_FALSE(badgeShown());
    popups.hud->ShowHint();
    EXPECT_THAT(provider->rewarded, IsEmpty());
    EXPECT_EQ(popupEvents("HintPopup", "show"), 1);
    EXPECT_EQ(popups.hint->text->text(), "hint here!!!");
    EXPECT_TRUE(m.CurrentLevel->isShowHint);
    EXPECT_TRUE(popups.hud->isBuyHint);
}

// The displayed level counts from 0, so a stored 1 reads "LEVEL 2" and is the first level with a
// paid hint. The two recorded requests are the abandoned video and the finished one.
TEST_F(MainPopupTest, LaterLevelsShowTheBadgeUntilTheHintIsBoughtThenItStaysFree) {
    DataManager::SetCurrentLevelDisplay(1);
    ads_testing::makeFacade(engine, true, &provider);
    LevelManager& m = startLoop();
    EXPECT_EQ(popups.hud->levelLabel->text(), "LEVEL 2");
    EXPECT_TRUE(badgeShown());

    popups.hud->ShowHint();
    EXPECT_THAT(provider->rewarded, ElementsAre("Click Show Hint"));
    EXPECT_EQ(popupEvents("HintPopup", "show"), 0);  // not before the video has ended
    provider->finishVideo(false);
    EXPECT_EQ(popupEvents("HintPopup", "show"), 0);  // a video left early buys nothing
    EXPECT_TRUE(badgeShown());

    popups.hud->ShowHint();
    provider->finishVideo(true);
    EXPECT_EQ(popupEvents("HintPopup", "show"), 1);
    EXPECT_TRUE(m.CurrentLevel->isShowHint);
    EXPECT_FALSE(badgeShown());

    // Closed first, so that the next tap gives a second show event to count.
    popups.hint->Hide();
    popups.hud->ShowHint();
    EXPECT_EQ(provider->rewarded.size(), 2u);  // the second tap needs no video
    EXPECT_EQ(popupEvents("HintPopup", "show"), 2);

    // The next level's HUD asks again.
    UIManager::Instance()->ShowMainUI();
    // ShowMainUI() is what resets the purchase; within the level it stays bought.
    EXPECT_FALSE(popups.hud->isBuyHint);
    EXPECT_TRUE(badgeShown());
}

// Changing the displayed level alone leaves the badge as it was. Writing the brain balance makes
// the HUD look again, even though the value written is the one already stored.
TEST_F(MainPopupTest, AChangeOfTheBrainBalanceLooksAtTheBadgeAgain) {
    DataManager::SetCurrentLevelDisplay(1);
    startLoop();
    run(1);  // the HUD has started and listens
    ASSERT_TRUE(badgeShown());
    DataManager::SetCurrentLevelDisplay(0);
    EXPECT_TRUE(badgeShown());
    DataManager::SetBrain(DataManager::Brain());
    EXPECT_FALSE(badgeShown());
}

// The second call removes the hand of the first before placing its own, which gives two placed
// events but only one removed.
TEST_F(MainPopupTest, TwoTutorialsInARowLeaveOneHand) {
    startLoop();
    popups.hud->ShowTutorial();
    popups.hud->ShowTutorial();
    run(1);
    EXPECT_EQ(hands(), 1);
    EXPECT_EQ(count("show tutorial"), 2);
    EXPECT_EQ(events("tutorial", "action", "placed").size(), 2u);
    EXPECT_EQ(events("tutorial", "action", "removed").size(), 1u);
}

// One way to get rid of the tutorial hand. The trigger receives the scene because the hint button
// belongs to it, while the other sources are reached statically.
struct RemovalCase {
    const char* name;
    std::function<void(popup_testing::PopupScene&)> trigger;
    bool leavesItsSources;  // only the four sources unsubscribe the removal
};

class HandRemovalTest : public MainPopupTest, public testing::WithParamInterface<RemovalCase> {
protected:
    // The three sources are static: hands of earlier tests must not count here.
    HandRemovalTest() { clearSources(); }
    // Cleared afterwards as well, so that subscriptions left behind, as in the bonus case, do not
    // reach later tests.
    ~HandRemovalTest() override { clearSources(); }
    static void clearSources() {
        LevelManager::OnCompleteLevel.clear();
        SelectLevelPopUp::onSelectLevel.clear();
        MainPopup::onNextLevelWithAds.clear();
    }
};

TEST_P(HandRemovalTest, WhicheverComesFirstRemovesTheHand) {
    startLoop();
    // Measured after startLoop() and before the hand, so that subscribers belonging to the loop
    // itself do not disturb the comparison.
    const std::size_t before = LevelManager::OnCompleteLevel.size() +
                               SelectLevelPopUp::onSelectLevel.size() +
                               MainPopup::onNextLevelWithAds.size();
    popups.hud->ShowTutorial();
    run(1);
    ASSERT_EQ(hands(), 1);
    GetParam().trigger(popups);
    run(1);
    EXPECT_EQ(hands(), 0);
    const std::size_t after = LevelManager::OnCompleteLevel.size() +
                              SelectLevelPopUp::onSelectLevel.size() +
                              MainPopup::onNextLevelWithAds.size();
    // A placed hand subscribes once to each of the three static events. Removal by one of its own
    // sources takes all three away again; closing the bonus level removes the hand but leaves
    // them, hence before + 3.
    EXPECT_EQ(after, GetParam().leavesItsSources ? before + 3 : before);
    EXPECT_EQ(events("tutorial", "action", "removed").size(), 1u);
}

// The lambdas take auto&, which makes the type of scene dependent; that is why getComponent needs
// the template keyword.
INSTANTIATE_TEST_SUITE_P(
    Sources, HandRemovalTest,
    testing::Values(
        RemovalCase{"Solved", [](auto&) { LevelManager::OnCompleteLevel.invoke(); }, false},
        RemovalCase{"LevelChosen", [](auto&) { SelectLevelPopUp::onSelectLevel.invoke(); }, false},
        RemovalCase{"Skipped", [](auto&) { MainPopup::onNextLevelWithAds.invoke(); }, false},
        RemovalCase{"HintTapped",
                    [](auto& scene) { scene.hintButton->template getComponent<engine::Button>()->click(); },
                    false},
        RemovalCase{"BonusClosed",
                    [](auto&) { Observer::Instance().Notify(ObserverName::ON_CLOSE_LEVEL_BONUS); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The progress before the skip and the four counters expected after it.
struct SkipCase {
    const char* name;
    int unlock, current;
    int wantCurrent, wantDisplay, wantUnlock, wantWins;
};

class SkipTest : public MainPopupTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(SkipTest, ASkipMovesTheCountersAsAWinAndGoesToTheNextLevel) {
    const SkipCase& c = GetParam();
    // The progress has to be in place before startLoop(), which opens the level from it.
    DataManager::SetLevelUnlockAmount(c.unlock);
    DataManager::SetCurrentLevel(c.current);
    DataManager::SetCurrentLevelDisplay(c.current);
    DataManager::SetLevelWinAmount(4);
    // Made without a provider; the skip then goes through within the call, with no video to
    // finish.
    ads_testing::makeFacade(engine, false);
    startLoop();
    int skips = 0;
    auto sub = MainPopup::onNextLevelWithAds.subscribe([&] { ++skips; });
    popups.hud->NextLevelWithAds();
    // The event is static and the callback refers to a local variable, so it has to be removed
    // before the test returns.
    MainPopup::onNextLevelWithAds.unsubscribe(sub);
    EXPECT_EQ(DataManager::CurrentLevel(), c.wantCurrent);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), c.wantDisplay);
    EXPECT_EQ(DataManager::levelUnlockAmount(), c.wantUnlock);
    EXPECT_EQ(DataManager::levelWinAmount(), c.wantWins);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(events("ad", "placement", "Skip_Level").size(), 1u);
    EXPECT_EQ(popupEvents("TransitionPopup", "show"), 1);
    // One start is the level that was skipped, the other the level that follows it.
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    // Not a solve: no win popup, no completion.
    runSeconds(1.5);
    EXPECT_EQ(popupEvents("WinPopup", "show"), 0);
    EXPECT_THAT(levelKeys("completed"), IsEmpty());
}

// At the frontier a skip counts like a win: level and unlock go from 0 to 1 and wins from 4 to 5.
// On a replay with 2 levels unlocked only the current level moves on to 1; unlock stays 2 and wins
// stay 4.
INSTANTIATE_TEST_SUITE_P(Progress, SkipTest,
                         testing::Values(SkipCase{"AtTheFrontier", 0, 0, 1, 1, 1, 5},
                                         SkipCase{"OnAReplay", 2, 0, 1, 1, 2, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainPopupTest, WithoutAVideoNeitherTheHintNorTheSkipHappens) {
    DataManager::SetCurrentLevelDisplay(1);
    ads_testing::makeFacade(engine, true, &provider);
    // Set after makeFacade(), which is what fills the pointer. Both requests are still recorded,
    // but neither grants anything.
    provider->available = false;
    startLoop();
    popups.hud->ShowHint();
    popups.hud->NextLevelWithAds();
    EXPECT_THAT(provider->rewarded, ElementsAre("Click Show Hint", "Skip_Level"));
    EXPECT_EQ(popupEvents("HintPopup", "show"), 0);
    EXPECT_EQ(popupEvents("TransitionPopup", "show"), 0);
    EXPECT_EQ(DataManager::CurrentLevel(), 0);
}

// The arguments given to Init() and the icons expected to be on afterwards.
struct ToolCase {
    const char* name;
    std::vector<std::any> param;
    bool eraser, pencil;
};

class ToolTest : public LevelLoopTest, public testing::WithParamInterface<ToolCase> {};

TEST_P(ToolTest, TheTrayShowsTheIconOfTheLevelsKindOnly) {
    // Both icons start switched on, so the test also shows that Init() turns off the one that does
    // not fit.
    popups.eraserIcon->setActive(true);
    popups.pencilIcon->setActive(true);
    EXPECT_EQ(popups.tool->Init(GetParam().param), popups.tool);
    EXPECT_EQ(popups.eraserIcon->activeSelf(), GetParam().eraser);
    EXPECT_EQ(popups.pencilIcon->activeSelf(), GetParam().pencil);
}

// The last case passes the string "Erase" instead of a LevelType. The kind is judged by the type
// held in the std::any, so this counts as no kind, like an empty list.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ToolTest,
    testing::Values(ToolCase{"Erase", {LevelType::Erase}, true, false},
                    ToolCase{"Draw", {LevelType::Draw}, false, true},
                    ToolCase{"KindWithoutTool", {LevelType::Click}, false, false},
                    ToolCase{"NoKind", {}, false, false},
                    ToolCase{"NotAKind", {std::string("Erase")}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
