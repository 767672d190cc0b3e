// The level loop end to end: start-up, the counters a solve moves, the events,
// the shuffled tail, the rate check, the bonus unlock, the next-level path,
// the quit rule and the levels that cannot be loaded.

#include "levelflow/level_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "level_loop_fixture.h"
#include "levelflow/level_base.h"
#include "levelflow/standins/bonus_level_manager_standin.h"
#include "platform/engine/prefs/prefs_autoflush.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "platform/engine/animation/skeleton_state.h"
#include "progress/data_manager.h"
#include "progress/level_order.h"
#include "support/skeleton_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace levelflow_test {
namespace {

using Strings = std::vector<std::string>;


TEST_F(LevelLoopTest, FreshInstallStartsTheFirstKeyOfTheDefaultOrderAndShowsTheHandOnce) {
    LevelManager& m = startLoop();
    ASSERT_TRUE(m.isPlay);
    EXPECT_EQ(m.LevelAmount(), 109);
    EXPECT_EQ(Strings(m.index.begin(), m.index.begin() + 4),
              (Strings{"Level2", "Level3", "Level9", "Level15"}));
    EXPECT_EQ(m.levelTable.levelKeys, m.index);
    EXPECT_THAT(levelKeys("loaded"), ElementsAre("Level2"));
    EXPECT_THAT(levelKeys("started"), ElementsAre("Level2"));
    EXPECT_EQ(m.CurrentLevel->gameObject().name(), "Level2(Clone)");
    EXPECT_TRUE(m.isLoadNextLevelSuccess);  // Level3 was preloaded
    EXPECT_TRUE(DataManager::IsDoneTutorials());
    EXPECT_EQ(count("show tutorial"), 1);
    EXPECT_EQ(count("Initialize level success"), 1);
    EXPECT_EQ(popups.hud->levelLabel->text(), "LEVEL 1");
    EXPECT_EQ(popups.hud->levelTitle->text(), "Tap level 2");
    EXPECT_EQ(popupEvents("MainPopup", "show"), 1);
    EXPECT_EQ(popupEvents("Tool", "show"), 1);
    EXPECT_THAT(sounds(), ElementsAre("music:bg"));  // the sound manager started
    EXPECT_TRUE(messages(engine::LogLevel::Error).empty());
}

TEST_F(LevelLoopTest, TheStartUpHandIsShownOnlyUntilTheFlagIsStored) {
    DataManager::SetIsDoneTutorials(true);
    startLoop();
    EXPECT_EQ(count("show tutorial"), 0);
}

TEST_F(LevelLoopTest, StartAndCompletionEventsAndTheWinPopupOneSecondLater) {
    engine::GameObject& winObject = engine.createObject("Win");
    auto* skeleton = winObject.addComponent<engine::SkeletonAnimation>();
    skeleton->setSkeletonData(testing_support::testSkeleton());
    winObject.setActive(false);
    int winActions = 0;
    LevelManager& m = startLoop([&](LevelManager& lm) {
        lm.winData.data.resize(2);
        lm.winData.data[0].skeletonAnimation.reset(skeleton);
        lm.winData.data[0].animation = {"wave"};
        lm.winData.winAction.add([&] { ++winActions; });
    });
    EXPECT_THAT(analytics->levels("level_engage"), ElementsAre("Level 0"));

    int popupsAtCompletion = -1;
    auto sub = LevelManager::OnCompleteLevel.subscribe(
        [&] { popupsAtCompletion = popupEvents("WinPopup", "show"); });
    m.CurrentLevel->CompleteLevel();
    LevelManager::OnCompleteLevel.unsubscribe(sub);
    EXPECT_EQ(popupsAtCompletion, 0);
    EXPECT_FALSE(m.isPlay);
    EXPECT_EQ(popupEvents("MainPopup", "hide"), 1);
    EXPECT_THAT(levelKeys("completed"), ElementsAre("Level2"));
    EXPECT_THAT(sounds(), ElementsAre("music:bg", "effect:clap", "effect:levelComplete"));

    runSeconds(0.9);
    EXPECT_EQ(popupEvents("WinPopup", "show"), 0);
    EXPECT_TRUE(analytics->levels("level_engage_passed").empty());
    runSeconds(0.2);
    EXPECT_EQ(popupEvents("WinPopup", "show"), 1);
    runSeconds(WinPopup::kRevealSeconds);
    EXPECT_EQ(popups.win->titleWin->text(), "Level 2 solved");
    EXPECT_THAT(analytics->levels("level_engage_passed"), ElementsAre("Level1"));
    EXPECT_TRUE(winObject.activeSelf());
    EXPECT_EQ(winActions, 1);
    ASSERT_NE(skeleton->state(), nullptr);
    ASSERT_NE(skeleton->state()->current(0), nullptr);
    EXPECT_EQ(skeleton->state()->current(0)->animationName(), "wave");
}

struct SolveCase {
    const char* name;
    int unlock, current;
    std::vector<int> levelShowLevelBonus;
    int wantCurrent, wantUnlock, wantWins, wantBonus;
};

class SolveTest : public LevelLoopTest, public testing::WithParamInterface<SolveCase> {};

TEST_P(SolveTest, ASolveMovesExactlyItsCounters) {
    const SolveCase& c = GetParam();
    configure("2, 3, 9, 15, 18, 2, 3, 9");
    DataManager::SetIsDoneTutorials(true);
    DataManager::SetLevelUnlockAmount(c.unlock);
    DataManager::SetCurrentLevel(c.current);
    DataManager::SetCurrentLevelDisplay(c.current);
    DataManager::SetLevelWinAmount(7);
    DataManager::SetRateIndex(3);
    LevelManager& m =
        startLoop([&](LevelManager& lm) { lm.levelShowLevelBonus = c.levelShowLevelBonus; });
    m.CurrentLevel->CompleteLevel();
    EXPECT_EQ(DataManager::CurrentLevel(), c.wantCurrent);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), c.wantCurrent);
    EXPECT_EQ(DataManager::levelUnlockAmount(), c.wantUnlock);
    EXPECT_EQ(DataManager::levelWinAmount(), c.wantWins);
    EXPECT_EQ(DataManager::currentLevelBonus(), c.wantBonus);
    EXPECT_EQ(DataManager::RateIndex(), 3);
    EXPECT_EQ(DataManager::Brain(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, SolveTest,
    testing::Values(SolveCase{"AtTheFrontier", 4, 4, {}, 5, 5, 8, -1},
                    SolveCase{"AReplay", 6, 2, {}, 3, 6, 7, -1},
                    SolveCase{"AtTheFrontierDueABonusLevel", 4, 4, {6}, 5, 5, 8, 0},
                    SolveCase{"AReplayNeverEarnsABonusLevel", 6, 2, {4, 7}, 3, 6, 7, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct TailCase {
    int current;
    std::size_t randomIndex;
};

class RandomTailTest : public LevelLoopTest, public testing::WithParamInterface<TailCase> {};

TEST_P(RandomTailTest, PastTheEndTheShuffledOrderIsPlayed) {
    configure("2, 3, 9, 15, 18");
    DataManager::SetCurrentLevel(GetParam().current);
    LevelManager& m = startLoop();
    ASSERT_EQ(m.LevelAmount(), 5);
    Strings sorted = m.levelTable.RandomLevel;
    std::sort(sorted.begin(), sorted.end());
    Strings keys = m.index;
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(sorted, keys);
    EXPECT_THAT(levelKeys("started"),
                ElementsAre(m.levelTable.RandomLevel[GetParam().randomIndex]));
}

// CurrentLevel = count gives RandomLevel[0]; 2 × count + 3 gives RandomLevel[3].
INSTANTIATE_TEST_SUITE_P(Tail, RandomTailTest, testing::Values(TailCase{5, 0}, TailCase{13, 3}));

TEST_F(LevelLoopTest, TheShuffledOrderIsTheSameOnEveryLaunch) {
    configure("2, 3, 9, 15, 18");
    LevelManager& m = startLoop();
    EXPECT_EQ(m.levelTable.RandomLevel, MakeRandomLevel(m.index));
}

TEST_F(LevelLoopTest, TheRateDialogOpensAtMostOncePerDisplayNumber) {
    configure("2, 3, 9, 15, 18, 2, 3, 9");
    DataManager::SetIsDoneTutorials(true);
    DataManager::SetCurrentLevel(3);
    DataManager::SetCurrentLevelDisplay(3);
    DataManager::SetLevelUnlockAmount(3);
    LevelManager& m = startLoop([](LevelManager& lm) { lm.levelRate = {5}; });

    // Solving the level shown as 4 leads into the one shown as 5: the dialog is due.
    m.CurrentLevel->CompleteLevel();
    runSeconds(1.1);
    popups.win->BtnNext();
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), 4);
    EXPECT_EQ(DataManager::RateIndex(), 4);
    EXPECT_EQ(rootsNamed("Rate(Clone)"), 1);

    // Coming back into the same display number does not open it again.
    m.JumpToLevel(4);
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 3; }));
    m.JumpToLevel(3);
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 4; }));
    EXPECT_EQ(rootsNamed("Rate(Clone)"), 1);
    EXPECT_EQ(DataManager::RateIndex(), 4);
}

TEST_F(LevelLoopTest, APlayerWhoRatedGetsNoRateDialog) {
    configure("2, 3, 9, 15, 18");
    DataManager::SetRate(true);
    LevelManager& m = startLoop([](LevelManager& lm) { lm.levelRate = {5}; });
    DataManager::SetCurrentLevelDisplay(4);
    m.CheckRate();
    EXPECT_EQ(DataManager::RateIndex(), 4);
    EXPECT_EQ(rootsNamed("Rate(Clone)"), 0);
}

struct BonusCase {
    const char* name;
    bool enableLevelBonus;
    int wantShows;
};

class BonusUnlockTest : public LevelLoopTest, public testing::WithParamInterface<BonusCase> {};

TEST_P(BonusUnlockTest, ADueBonusLevelUnlocksAndOpensOnlyWhenSwitchedOn) {
    configure("2, 3, 9", GetParam().enableLevelBonus);
    auto* bonus = engine.createObject("Bonus").addComponent<BonusLevelManager>();
    LevelManager& m = startLoop([](LevelManager& lm) { lm.levelShowLevelBonus = {2}; });
    m.CurrentLevel->CompleteLevel();
    EXPECT_EQ(DataManager::currentLevelBonus(), 0);
    EXPECT_EQ(DataManager::levelWinAmount(), 1);
    runSeconds(1.1);
    popups.win->BtnNext();
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_TRUE(bonus->isFirstShow);
    EXPECT_THAT(bonus->unlocked, ElementsAre(0));
    EXPECT_EQ(DataManager::levelWinAmount(), 0);
    EXPECT_EQ(bonus->shows, GetParam().wantShows);
    EXPECT_EQ(popupEvents("BonusLevelManager", "show"), GetParam().wantShows);
}

INSTANTIATE_TEST_SUITE_P(Switch, BonusUnlockTest,
                         testing::Values(BonusCase{"On", true, 1}, BonusCase{"Off", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLoopTest, NextLoadsTheNextLevelOnceAtTheTransitionMidpoint) {
    configure("2, 3, 9");
    LevelManager& m = startLoop();
    m.CurrentLevel->CompleteLevel();
    runSeconds(1.1);
    WinPopup& win = *popups.win;
    // A long effect still playing when Next is pressed is faded out.
    SoundEx::Play(SoundManager::Instance()->SoundTable().bg, 1);
    const std::size_t stopsBefore = events("audio", "action", "stop").size();
    win.BtnNext();
    win.BtnNext();
    EXPECT_EQ(popupEvents("TransitionPopup", "show"), 1);
    EXPECT_EQ(events("ad", "placement", "Show_Success").size(), 1u);
    EXPECT_EQ(count("Show Success"), 1);

    runSeconds(0.2);  // still fading in: the old level is on screen
    EXPECT_THAT(levelKeys("loaded"), ElementsAre("Level2"));
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_THAT(levelKeys("loaded"), ElementsAre("Level2", "Level3"));
    EXPECT_EQ(m.TotalPlay, 1);
    EXPECT_EQ(rootsNamed("Level2(Clone)"), 0);
    EXPECT_EQ(rootsNamed("Level3(Clone)"), 1);
    EXPECT_THAT(analytics->levels("level_engage"), ElementsAre("Level 0", "Level 1"));
    runSeconds(1.5);
    EXPECT_EQ(popupEvents("WinPopup", "show"), 1);
    EXPECT_EQ(events("ad").size(), 1u);
    EXPECT_GT(events("audio", "action", "stop").size(), stopsBefore);  // the effects faded out
}

TEST_F(LevelLoopTest, QuittingOnAReplayRestartsAtTheFrontierNextLaunch) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("levelflow_quit_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        std::shared_ptr<engine::Preferences> disk = engine::Preferences::open(dir);
        engine::installPreferences(disk);
        // The store's own flush at quit runs before the level manager hears of it.
        engine::attachAutoFlush(engine, disk, 5.0);
        configure("2, 3, 9, 15, 18");
        DataManager::SetLevelUnlockAmount(10);
        DataManager::SetCurrentLevel(3);
        DataManager::SetCurrentLevelDisplay(3);
        startLoop();
        engine.quit();
        EXPECT_EQ(DataManager::CurrentLevel(), 10);
        EXPECT_EQ(DataManager::CurrentLevelDisplay(), 10);
    }
    std::shared_ptr<engine::Preferences> reopened = engine::Preferences::open(dir);
    EXPECT_EQ(reopened->getInt(DataManager::Key::CurrentLevel), 10);
    EXPECT_EQ(reopened->getInt(DataManager::Key::CurrentLevelDisplay), 10);
    std::filesystem::remove_all(dir);
}

TEST_F(LevelLoopTest, AnIdleLevelShowsTheHintHandOnceAfterTwentySeconds) {
    DataManager::SetIsDoneTutorials(true);
    LevelManager& m = startLoop();
    runSeconds(19.5);
    EXPECT_EQ(count("show tutorial"), 0);
    runSeconds(1);
    EXPECT_EQ(count("show tutorial"), 1);
    EXPECT_TRUE(m.isShowTutorial);
    runSeconds(30);
    EXPECT_EQ(count("show tutorial"), 1);
    m.CurrentLevel->CompleteLevel();
    run(2);
    EXPECT_EQ(m.timePlay, 0);
}

struct SkipCase {
    const char* name;
    const char* stageOrder;
    int current, unlock;
    const char* wantKey;
    int wantCurrent, wantUnlock;
    Strings wantMissing;
};

class UnloadableLevelTest : public LevelLoopTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(UnloadableLevelTest, ALevelThatCannotBeLoadedIsSkippedForTheNextThatLoads) {
    const SkipCase& c = GetParam();
    configure(c.stageOrder);
    DataManager::SetCurrentLevel(c.current);
    DataManager::SetCurrentLevelDisplay(c.current);
    DataManager::SetLevelUnlockAmount(c.unlock);
    LevelManager& m = startLoop();
    ASSERT_TRUE(m.isPlay);
    EXPECT_THAT(levelKeys("started"), ElementsAre(c.wantKey));
    EXPECT_EQ(DataManager::CurrentLevel(), c.wantCurrent);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), c.wantCurrent);
    EXPECT_EQ(DataManager::levelUnlockAmount(), c.wantUnlock);
    EXPECT_EQ(count("levelLoader.Status Failed"), static_cast<int>(c.wantMissing.size()));
    Strings errors = messages(engine::LogLevel::Error);
    for (const std::string& key : c.wantMissing)
        EXPECT_THAT(errors, testing::Contains(HasSubstr("Level " + key + " ("))) << key;
    EXPECT_THAT(analytics->levels("level_engage"),
                ElementsAre("Level " + std::to_string(c.wantCurrent)));
}

INSTANTIATE_TEST_SUITE_P(
    Skip, UnloadableLevelTest,
    testing::Values(
        // Level6 is missing and Level4 is broken: at the frontier the frontier moves past them.
        SkipCase{"AtTheFrontier", "2, 6, 4, 3, 9", 1, 1, "Level3", 3, 3, {"Level6", "Level4"}},
        SkipCase{"OnAReplay", "2, 6, 3, 9, 15", 1, 4, "Level3", 2, 4, {"Level6"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLoopTest, WhenNoLevelLoadsTheRetriesStopAndTheCountersStay) {
    configure("6, 7, 4");
    LevelManager& m = startLoop();
    run(300);
    EXPECT_FALSE(m.isPlay);
    EXPECT_EQ(count("levelLoader.Status Failed"), 3);
    EXPECT_THAT(messages(engine::LogLevel::Error),
                testing::Contains(HasSubstr("No level could be loaded from play position 0")));
    EXPECT_EQ(DataManager::CurrentLevel(), 0);
    EXPECT_EQ(engine.service<engine::Assets>()->pendingCount(), 0u);
    EXPECT_TRUE(levelKeys("loaded").empty());
}

TEST_F(LevelLoopTest, ALevelObjectWithoutALevelComponentNeverStarts) {
    configure("5, 2");
    LevelManager& m = startLoop();
    run(60);
    EXPECT_FALSE(m.isPlay);
    EXPECT_EQ(count("Something wrong =)), init level fail"), 1);
    EXPECT_THAT(levelKeys("loaded"), ElementsAre("Level5"));
    EXPECT_TRUE(levelKeys("started").empty());
    EXPECT_EQ(popupEvents("MainPopup", "show"), 0);
    EXPECT_TRUE(analytics->sent.empty());
}

TEST_F(LevelLoopTest, AFailedPreloadStillStartsTheLevel) {
    configure("2, 6");
    LevelManager& m = startLoop();
    EXPECT_TRUE(m.isPlay);
    EXPECT_FALSE(m.isLoadNextLevelSuccess);
}

TEST_F(LevelLoopTest, ALostConnectionShowsOneReusedPopup) {
    LevelManager& m = startLoop();
    m.CheckConnect();
    EXPECT_EQ(count("checking connection...."), 1);
    EXPECT_EQ(count("lost connection"), 1);
    ASSERT_TRUE(m.popUpCheckInternet);
    m.popUpCheckInternet->setActive(false);
    m.CheckConnect();
    EXPECT_TRUE(m.popUpCheckInternet->activeSelf());
    EXPECT_EQ(rootsNamed("Check Connect(Clone)"), 1);
}

}  // namespace
}  // namespace levelflow_test
