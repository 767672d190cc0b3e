// The level loop end to end: start-up, the counters a solve moves, the events,
// the shuffled tail, the rate check, the bonus unlock, the next-level path,
// the quit rule and the levels that cannot be loaded.

#include "levelflow/level_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "core/base_scene.h"
#include "level_loop_fixture.h"
#include "levelflow/level_base.h"
#include "levelflow/single_level_play.h"
#include "levelflow/bonus_level_manager.h"
#include "platform/engine/prefs/prefs_autoflush.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "platform/engine/animation/skeleton_state.h"
#include "platform/services/network_reachability.h"
#include "platform/services/service_settings.h"
#include "platform/services/web_request.h"
#include "progress/data_manager.h"
#include "progress/level_order.h"
#include "support/skeleton_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace levelflow_test {
namespace {

using Strings = std::vector<std::string>;


// Nothing is configured or stored, so the default order and position 0 apply. That level is
// counted from zero inside but shown as "LEVEL 1", while its key is "Level2": position, label and
// key are three different numbers.
TEST_F(LevelLoopTest, FreshInstallStartsTheFirstKeyOfTheDefaultOrderAndShowsTheHandOnce) {
    LevelManager& m = startLoop();
    ASSERT_TRUE(m.isPlay);
    // The default order's levels that these assets hold, in that order.
    EXPECT_EQ(m.index, (Strings{"Level2", "Level3", "Level9", "Level15", "Level18", "Level4",
                                "Level10", "Level5"}));
    // The level table and the manager's index must hold the same keys in the same order, because a
    // play position is used with both.
    EXPECT_EQ(m.levelTable.levelKeys, m.index);
    EXPECT_THAT(levelKeys("loaded"), ElementsAre("Level2"));
    EXPECT_THAT(levelKeys("started"), ElementsAre("Level2"));
    EXPECT_EQ(m.CurrentLevel->gameObject().name(), "Level2(Clone)");
    EXPECT_TRUE(m.isLoadNextLevelSuccess);  // Level3 was preloaded
    // The flag is stored as soon as the hand has been shown, which keeps it from appearing at the
    // next start.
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
    // The object starts inactive, so finding it active later shows that the win sequence turned it
    // on.
    winObject.setActive(false);
    int winActions = 0;
    LevelManager& m = startLoop([&](LevelManager& lm) {
        // Only the first of the two entries is filled. The "wave" animation and the active object
        // below therefore show that this entry was the one used for the first level.
        lm.winData.data.resize(2);
        lm.winData.data[0].skeletonAnimation.reset(skeleton);
        lm.winData.data[0].animation = {"wave"};
        lm.winData.winAction.add([&] { ++winActions; });
    });
    // The start event carries the position before the solve, with a space ("Level 0"). The
    // completion event carries the number after it, without one ("Level1"). Reports that read
    // these strings depend on both forms.
    EXPECT_THAT(analytics->levels("level_engage"), ElementsAre("Level 0"));

    // The value -1 would remain if the event were never raised, which keeps that apart from a real
    // count of 0 popups.
    int popupsAtCompletion = -1;
    auto sub = LevelManager::OnCompleteLevel.subscribe(
        [&] { popupsAtCompletion = popupEvents("WinPopup", "show"); });
    m.CurrentLevel->CompleteLevel();
    // The event is static and the callback refers to locals of this test, so it has to be removed
    // before they go out of scope.
    LevelManager::OnCompleteLevel.unsubscribe(sub);
    EXPECT_EQ(popupsAtCompletion, 0);
    EXPECT_FALSE(m.isPlay);
    EXPECT_EQ(popupEvents("MainPopup", "hide"), 1);
    EXPECT_THAT(levelKeys("completed"), ElementsAre("Level2"));
    EXPECT_THAT(sounds(), ElementsAre("music:bg", "effect:clap", "effect:levelComplete"));

    // After 54 frames neither the popup nor the completion event is there. After 12 more, 1.1 s in
    // total, the popup is up, which places it about one second after the solve.
    runSeconds(0.9);
    EXPECT_EQ(popupEvents("WinPopup", "show"), 0);
    EXPECT_TRUE(analytics->levels("level_engage_passed").empty());
    runSeconds(0.2);
    EXPECT_EQ(popupEvents("WinPopup", "show"), 1);
    // The win text is revealed gradually, so the full title can only be read after this time.
    runSeconds(WinPopup::kRevealSeconds);
    EXPECT_EQ(popups.win->titleWin->text(), "Level 2 solved");
    EXPECT_THAT(analytics->levels("level_engage_passed"), ElementsAre("Level1"));
    EXPECT_TRUE(winObject.activeSelf());
    EXPECT_EQ(winActions, 1);
    ASSERT_NE(skeleton->state(), nullptr);
    ASSERT_NE(skeleton->state()->current(0), nullptr);
    EXPECT_EQ(skeleton->state()->current(0)->animationName(), "wave");
}

// The stored counters before a solve and the values wanted after it. A wantBonus of -1 means that
// no bonus level has been earned.
struct SolveCase {
    const char* name;
    int unlock, current;
    std::vector<int> levelShowLevelBonus;
    int wantCurrent, wantUnlock, wantWins, wantBonus;
};

class SolveTest : public LevelLoopTest, public testing::WithParamInterface<SolveCase> {};

TEST_P(SolveTest, ASolveMovesExactlyItsCounters) {
    const SolveCase& c = GetParam();
    // Keys are repeated to make eight positions out of five levels. The largest counter used, 6,
    // still lies inside the order, so the shuffled tail plays no part.
    configure("2, 3, 9, 15, 18, 2, 3, 9");
    DataManager::SetIsDoneTutorials(true);
    DataManager::SetLevelUnlockAmount(c.unlock);
    DataManager::SetCurrentLevel(c.current);
    DataManager::SetCurrentLevelDisplay(c.current);
    // Wins and the rate index start at values other than zero, so a reset would show up as clearly
    // as a wrong step.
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
    // The solve itself leaves the rate index alone; it moves later, when the next level is being
    // brought in.
    EXPECT_EQ(DataManager::RateIndex(), 3);
    EXPECT_EQ(DataManager::Brain(), 0);
}

// At the frontier, 4 becomes 5 and wins go from 7 to 8. A replay of 2 with 6 unlocked only moves
// the position to 3. A bonus entry is compared with the number shown, position plus one: 5 + 1 = 6
// is due. In the last case 3 + 1 = 4 and 6 + 1 = 7 are both listed, but a replay earns nothing.
INSTANTIATE_TEST_SUITE_P(
    Counters, SolveTest,
    testing::Values(SolveCase{"AtTheFrontier", 4, 4, {}, 5, 5, 8, -1},
                    SolveCase{"AReplay", 6, 2, {}, 3, 6, 7, -1},
                    SolveCase{"AtTheFrontierDueABonusLevel", 4, 4, {6}, 5, 5, 8, 0},
                    SolveCase{"AReplayNeverEarnsABonusLevel", 6, 2, {4, 7}, 3, 6, 7, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored position at or past the end of the order, and the place in the shuffled order it should
// lead to.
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
    // Both lists are sorted before they are compared, which shows that the shuffle is a
    // rearrangement: no level is lost and none comes twice.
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

// Shuffling the same keys again gives the same result. A stored position past the end therefore
// means the same level after a restart, and the player does not land on a different one.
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
    // The entry 5 is a number as shown to the player. It is due when the stored display counter is
    // 4.
    LevelManager& m = startLoop([](LevelManager& lm) { lm.levelRate = {5}; });

    // Solving the level shown as 4 leads into the one shown as 5: the dialog is due.
    m.CurrentLevel->CompleteLevel();
    runSeconds(1.1);
    popups.win->BtnNext();
    // A level counts as entered once its "started" event is in the trace. Waiting for the event
    // instead of a number of frames leaves room for the transition and the load, up to 600 frames.
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), 4);
    // The stored index equals the display counter for which the dialog opened. Later visits to
    // that number find it already there and open nothing.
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
    // The counter is set only after start-up, so the direct call below is the one that finds the
    // dialog due: 4 + 1 = 5.
    DataManager::SetCurrentLevelDisplay(4);
    m.CheckRate();
    // The index moves even for a player who has rated. Only the dialog is held back.
    EXPECT_EQ(DataManager::RateIndex(), 4);
    EXPECT_EQ(rootsNamed("Rate(Clone)"), 0);
}

// The remote switch for bonus levels, and how often the bonus screen should have opened, which is
// 0 or 1.
struct BonusCase {
    const char* name;
    bool enableLevelBonus;
    int wantShows;
};

class BonusUnlockTest : public LevelLoopTest, public testing::WithParamInterface<BonusCase> {};

// Unlocking and showing are separate. Solving the first level makes 1 + 1 = 2 due, and the bonus
// level is unlocked in both cases, but its screen opens only when the switch is on.
TEST_P(BonusUnlockTest, ADueBonusLevelUnlocksAndOpensOnlyWhenSwitchedOn) {
    configure("2, 3, 9", GetParam().enableLevelBonus);
    auto* bonus = makeBonusManager();
    LevelManager& m = startLoop([](LevelManager& lm) { lm.levelShowLevelBonus = {2}; });
    m.CurrentLevel->CompleteLevel();
    // The solve only notes that bonus level 0 has been earned. The entry in the save record is
    // unlocked later, on the way to the next level.
    EXPECT_EQ(DataManager::currentLevelBonus(), 0);
    EXPECT_EQ(DataManager::levelWinAmount(), 1);
    runSeconds(1.1);
    popups.win->BtnNext();
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_TRUE(bonus->isFirstShow);
    EXPECT_THAT(unlockedBonus(*bonus), ElementsAre(0));
    // The win counter rises to 1 with the solve and goes back to 0 once the bonus level is
    // unlocked, so it counts wins since the last unlock.
    EXPECT_EQ(DataManager::levelWinAmount(), 0);
    EXPECT_EQ(bonus->isShown(), GetParam().wantShows == 1);
    EXPECT_EQ(popupEvents("BonusLevelManager", "show"), GetParam().wantShows);
}

INSTANTIATE_TEST_SUITE_P(Switch, BonusUnlockTest,
                         testing::Values(BonusCase{"On", true, 1}, BonusCase{"Off", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The old level stays until the transition covers the screen, and the new one is loaded there. The
// player sees neither an empty scene nor two levels at once.
TEST_F(LevelLoopTest, NextLoadsTheNextLevelOnceAtTheTransitionMidpoint) {
    configure("2, 3, 9");
    LevelManager& m = startLoop();
    m.CurrentLevel->CompleteLevel();
    runSeconds(1.1);
    WinPopup& win = *popups.win;
    // A long effect still playing when Next is pressed is faded out.
    SoundEx::Play(SoundManager::Instance()->SoundTable().bg, 1);
    // Stop events from earlier in the run are counted first, so that only new ones satisfy the
    // last check.
    const std::size_t stopsBefore = events("audio", "action", "stop").size();
    win.BtnNext();
    // The second press stands for a double tap. It must not start another transition, show a
    // second ad or skip a level.
    win.BtnNext();
    EXPECT_EQ(popupEvents("TransitionPopup", "show"), 1);
    EXPECT_EQ(events("ad", "placement", "Show_Success").size(), 1u);
    EXPECT_EQ(count("Show Success"), 1);

    runSeconds(0.2);  // still fading in: the old level is on screen
    EXPECT_THAT(levelKeys("loaded"), ElementsAre("Level2"));
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    EXPECT_THAT(levelKeys("loaded"), ElementsAre("Level2", "Level3"));
    // Two levels have been started by now, but the play total is 1.
    EXPECT_EQ(m.TotalPlay, 1);
    EXPECT_EQ(rootsNamed("Level2(Clone)"), 0);
    EXPECT_EQ(rootsNamed("Level3(Clone)"), 1);
    EXPECT_THAT(analytics->levels("level_engage"), ElementsAre("Level 0", "Level 1"));
    runSeconds(1.5);
    // The extra time would bring out a second win popup or a second ad if the double press had
    // left one waiting.
    EXPECT_EQ(popupEvents("WinPopup", "show"), 1);
    EXPECT_EQ(events("ad").size(), 1u);
    EXPECT_GT(events("audio", "action", "stop").size(), stopsBefore);  // the effects faded out
}

TEST_F(LevelLoopTest, QuittingOnAReplayRestartsAtTheFrontierNextLaunch) {
    // The process number keeps test runs that happen at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("levelflow_quit_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        std::shared_ptr<engine::Preferences> disk = engine::Preferences::open(dir);
        // The store has to be installed before the counters are written, because DataManager
        // writes to whichever store is installed at that moment.
        engine::installPreferences(disk);
        // The store's own flush at quit runs before the level manager hears of it.
        engine::attachAutoFlush(engine, disk, 5.0);
        configure("2, 3, 9, 15, 18");
        DataManager::SetLevelUnlockAmount(10);
        DataManager::SetCurrentLevel(3);
        DataManager::SetCurrentLevelDisplay(3);
        startLoop();
        // The counters change during the quit, after the automatic flush has already run. They
        // must still reach the disk, so the level manager cannot rely on that flush.
        engine.quit();
        EXPECT_EQ(DataManager::CurrentLevel(), 10);
        EXPECT_EQ(DataManager::CurrentLevelDisplay(), 10);
    }
    // Opening the folder again reads what was really written. The checks before this only show the
    // values held in memory.
    std::shared_ptr<engine::Preferences> reopened = engine::Preferences::open(dir);
    EXPECT_EQ(reopened->getInt(DataManager::Key::CurrentLevel), 10);
    EXPECT_EQ(reopened->getInt(DataManager::Key::CurrentLevelDisplay), 10);
    std::filesystem::remove_all(dir);
}

TEST_F(LevelLoopTest, AnIdleLevelShowsTheHintHandOnceAfterTwentySeconds) {
    // The start-up hand logs the same line as the hint hand, so it is switched off to leave only
    // the hint in the count.
    DataManager::SetIsDoneTutorials(true);
    LevelManager& m = startLoop();
    runSeconds(19.5);
    EXPECT_EQ(count("show tutorial"), 0);
    // This brings the idle time to 20.5 s, just past the limit. The check before was made at 19.5
    // s.
    runSeconds(1);
    EXPECT_EQ(count("show tutorial"), 1);
    EXPECT_TRUE(m.isShowTutorial);
    runSeconds(30);
    EXPECT_EQ(count("show tutorial"), 1);
    m.CurrentLevel->CompleteLevel();
    run(2);
    // Solving puts the idle timer back to 0, and it stays there for the two frames after the
    // solve.
    EXPECT_EQ(m.timePlay, 0);
}

struct OrderCase {
    const char* name;
    const char* stageOrder;
    Strings wantIndex;
    Strings wantNamed;  // keys the warnings name
    int wantWarnings;
};

class ShippedLevelsTest : public LevelLoopTest, public testing::WithParamInterface<OrderCase> {};

// Orders are filtered before anything is loaded. An unknown key costs one line in a warning, and
// the levels after it move up: "2, 6, 3, 7, 9" is played as Level2, Level3, Level9.
TEST_P(ShippedLevelsTest, EntriesNamingNoLevelOfThisBuildAreLeftOutOfThePlayOrder) {
    const OrderCase& c = GetParam();
    configure(c.stageOrder);
    LevelManager& m = startLoop();
    ASSERT_TRUE(m.isPlay);
    EXPECT_EQ(m.index, c.wantIndex);
    EXPECT_EQ(m.levelTable.levelKeys, m.index);
    // The shuffled order is built from the filtered keys too, so a key that was left out cannot
    // return past the end of the order.
    EXPECT_EQ(m.levelTable.RandomLevel, MakeRandomLevel(m.index));
    Strings warnings = messages(engine::LogLevel::Warning);
    EXPECT_EQ(static_cast<int>(warnings.size()), c.wantWarnings) << testing::PrintToString(warnings);
    // Each key is looked for with a comma behind it, so that a short key cannot match a longer one
    // such as Level1 in Level15. The last missing key, Level7 in "2, 6, 3, 7, 9", is not in the
    // wanted list.
    for (const std::string& key : c.wantNamed)
        EXPECT_THAT(warnings, testing::Contains(HasSubstr(key + ","))) << key;
    // No load is tried for them, so nothing fails and no counter moves.
    EXPECT_EQ(count("levelLoader.Status Failed"), 0);
    EXPECT_TRUE(messages(engine::LogLevel::Error).empty());
    EXPECT_EQ(DataManager::CurrentLevel(), 0);
}

// The second case gives two warnings because two orders are filtered: first the configured one,
// which leaves nothing, and then the default order that takes its place.
INSTANTIATE_TEST_SUITE_P(
    Orders, ShippedLevelsTest,
    testing::Values(
        OrderCase{"SomeMissing", "2, 6, 3, 7, 9", {"Level2", "Level3", "Level9"}, {"Level6"}, 1},
        // None shipped: the default order's shipped levels, as for an order
        // with no number at all.
        OrderCase{"NoneShipped",
                  "6, 7, 8",
                  {"Level2", "Level3", "Level9", "Level15", "Level18", "Level4", "Level10", "Level5"},
                  {"Level6", "Level7"},
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

// Counters before the start, the level that should be played instead, the position it has, and the
// keys whose load should fail.
struct SkipCase {
    const char* name;
    const char* stageOrder;
    int current, display, unlock;
    const char* wantKey;
    int wantCurrent;
    Strings wantBroken;
};

class UnloadableLevelTest : public LevelLoopTest, public testing::WithParamInterface<SkipCase> {};

// In "2, 6, 4, 3, 9" Level6 is dropped first, leaving Level2, Level4, Level3, Level9. Position 1
// is then Level4, whose load fails, so the position moves to 2 and Level3 starts. The display
// counter stays at 1.
TEST_P(UnloadableLevelTest, ALevelThatCannotBeReadIsSkippedAndOnlyThePositionMoves) {
    const SkipCase& c = GetParam();
    configure(c.stageOrder);
    DataManager::SetCurrentLevel(c.current);
    DataManager::SetCurrentLevelDisplay(c.display);
    DataManager::SetLevelUnlockAmount(c.unlock);
    LevelManager& m = startLoop();
    ASSERT_TRUE(m.isPlay);
    EXPECT_THAT(levelKeys("started"), ElementsAre(c.wantKey));
    EXPECT_EQ(DataManager::CurrentLevel(), c.wantCurrent);
    // The display counter and the frontier count levels played, not positions tried.
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), c.display);
    EXPECT_EQ(DataManager::levelUnlockAmount(), c.unlock);
    // One failure is logged for each broken level on the way, so a second attempt at the same
    // level would show here.
    EXPECT_EQ(count("levelLoader.Status Failed"), static_cast<int>(c.wantBroken.size()));
    Strings errors = messages(engine::LogLevel::Error);
    for (const std::string& key : c.wantBroken)
        EXPECT_THAT(errors, testing::Contains(HasSubstr("Level " + key + " ("))) << key;
    // The start event carries the position after the skip, and the level that failed sends no
    // event of its own.
    EXPECT_THAT(analytics->levels("level_engage"),
                ElementsAre("Level " + std::to_string(c.wantCurrent)));
}

INSTANTIATE_TEST_SUITE_P(
    Skip, UnloadableLevelTest,
    testing::Values(
        // Level4 is there but broken; Level6 is not shipped and never tried.
        SkipCase{"AtTheFrontier", "2, 6, 4, 3, 9", 1, 1, 1, "Level3", 2, {"Level4"}},
        SkipCase{"OnAReplay", "2, 4, 3, 9, 15", 1, 1, 4, "Level3", 2, {"Level4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first solve moves display and frontier to 2, and the load then skips position 2. Now 2 + 1 =
// 3 is not in the lists and nothing happens. The second solve makes them 3, and 3 + 1 = 4 is due.
// The play position is already 4 by then, so checks based on it would be one level off.
TEST_F(LevelLoopTest, AfterASkippedLevelTheRateAndBonusChecksStillSeeEveryLevelPassed) {
    // Level4 (position 2) cannot be read. The dialog and the bonus level are
    // due with the third level actually passed at the frontier.
    configure("2, 3, 4, 9, 10");
    DataManager::SetIsDoneTutorials(true);
    DataManager::SetCurrentLevel(1);
    DataManager::SetCurrentLevelDisplay(1);
    DataManager::SetLevelUnlockAmount(1);
    auto* bonus = makeBonusManager();
    LevelManager& m = startLoop([](LevelManager& lm) {
        lm.levelRate = {4};
        lm.levelShowLevelBonus = {4};
    });
    // Solves the current level, waits for the win popup, presses Next and waits for another start.
    // The argument is the number of levels started so far. The result is false if none follows
    // within 600 frames, so each call needs an assertion.
    auto solveAndNext = [&](std::size_t startedBefore) {
        m.CurrentLevel->CompleteLevel();
        runSeconds(1.1);
        popups.win->BtnNext();
        return runUntil([&] { return levelKeys("started").size() == startedBefore + 1; });
    };
    ASSERT_TRUE(solveAndNext(1));
    EXPECT_THAT(levelKeys("started"), ElementsAre("Level3", "Level9"));
    EXPECT_EQ(rootsNamed("Rate(Clone)"), 0);
    EXPECT_TRUE(unlockedBonus(*bonus).empty());
    ASSERT_TRUE(solveAndNext(2));
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), 3);
    EXPECT_EQ(DataManager::levelUnlockAmount(), 3);
    EXPECT_EQ(DataManager::RateIndex(), 3);
    EXPECT_EQ(rootsNamed("Rate(Clone)"), 1);
    EXPECT_THAT(unlockedBonus(*bonus), ElementsAre(0));
    EXPECT_EQ(DataManager::currentLevelBonus(), 0);
}

TEST_F(LevelLoopTest, WhenNoLevelLoadsTheScreenSaysSoAndTheBackKeyLeaves) {
    // Level6 and Level7 are not shipped, so the order shrinks to Level4 alone, and that level
    // cannot be read.
    configure("6, 7, 4");
    engine.createObject("Main").addComponent<BaseScene>();
    // Play never begins here, so startLoop returns only after its full 600 frames.
    LevelManager& m = startLoop();
    run(300);
    EXPECT_FALSE(m.isPlay);
    // One attempt in all this time shows that the search for a playable level ends after going
    // through the order once. It does not go round again for as long as the game runs.
    EXPECT_EQ(count("levelLoader.Status Failed"), 1);
    EXPECT_THAT(messages(engine::LogLevel::Error),
                testing::Contains(HasSubstr("No level could be loaded from play position 0")));
    // The position is unchanged after the failed search, so the player loses no place in the
    // order.
    EXPECT_EQ(DataManager::CurrentLevel(), 0);
    // No load is left waiting, so no late result can arrive behind the notice.
    EXPECT_EQ(engine.service<engine::Assets>()->pendingCount(), 0u);
    EXPECT_TRUE(levelKeys("loaded").empty());
    EXPECT_EQ(rootsNamed("No Levels(Clone)"), 1);
    EXPECT_EQ(popupEvents("NoLevelNotice", "show"), 1);

    // Trying again (a bonus level closing) keeps the one notice.
    m.InitLevel();
    run(60);
    EXPECT_EQ(rootsNamed("No Levels(Clone)"), 1);
    EXPECT_EQ(popupEvents("NoLevelNotice", "show"), 1);

    EXPECT_FALSE(engine.quitRequested());
    // The frame for the key is counted from the current one, because hundreds of frames have
    // already gone by.
    input->keyPress(engine.time().frameCount() + 1, engine::Key::Escape);
    run(3);
    EXPECT_TRUE(engine.quitRequested());
}

// This failure comes after a successful load, so the level is not skipped like one that cannot be
// read. It stays loaded but not started, without main popup or analytics event, and Level2 is not
// tried in its place.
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

// Level4 is broken but only next in line. The failed preload is recorded in the flag and does not
// disturb Level2, which is already starting.
TEST_F(LevelLoopTest, AFailedPreloadStillStartsTheLevel) {
    configure("2, 4");
    LevelManager& m = startLoop();
    EXPECT_TRUE(m.isPlay);
    EXPECT_FALSE(m.isLoadNextLevelSuccess);
}

TEST_F(LevelLoopTest, ABuildShippingNoLevelOfTheOrderShowsTheNoticeAndLoadsNothing) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("levelflow_empty_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The smallest asset folder that opens here: a catalogue, a levels folder with nothing in it,
    // and resources for the notice.
    std::filesystem::create_directories(dir / "resources" / "UI");
    std::filesystem::create_directories(dir / "levels");
    std::ofstream(dir / "catalogue.json") << R"({"keyFolders": ["levels"], "resourceFolder": "resources"})";
    // The notice is itself loaded from the resources. Without this copy there would be nothing to
    // show when no level is found.
    std::filesystem::copy_file(BT_SOURCE_DIR "/tests/data/levelflow/resources/UI/No Levels.json",
                               dir / "resources" / "UI" / "No Levels.json");
    auto opened = engine::Assets::open(engine, dir, {}, registry);
    ASSERT_TRUE(opened.value) << opened.error;
    // The new assets must replace the earlier ones before the level manager is made, since it
    // checks the order against the levels they hold.
    engine.setService<engine::Assets>(opened.value);

    LevelManager& m = startLoop();
    run(10);
    EXPECT_TRUE(m.index.empty());
    EXPECT_EQ(m.LevelAmount(), 0);
    EXPECT_FALSE(m.isPlay);
    EXPECT_THAT(messages(engine::LogLevel::Error),
                testing::Contains("No level of this build is in the play order"));
    // With an empty order no load is even attempted. This is the difference from an order whose
    // only level is broken, which logs one failure.
    EXPECT_EQ(count("levelLoader.Status Failed"), 0);
    EXPECT_EQ(rootsNamed("No Levels(Clone)"), 1);
    EXPECT_EQ(popupEvents("NoLevelNotice", "show"), 1);
    // One warning names the default order's levels, none of which is shipped.
    Strings warnings = messages(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("Level2, Level3, Level9, "));
    std::filesystem::remove_all(dir);
}

// Answers every request on the next frame, as a failure or a success.
class FakeWeb : public services::WebRequests {
public:
    FakeWeb(engine::Engine& engine, bool succeed) : engine_(engine), succeed_(succeed) {}
    // Keeps the address of each request in order, so a test can see how many were made.
    std::vector<std::string> asked;

    // The answer is deferred, so the completion does not run inside this call and the caller has
    // its request back first, as with a real network. The deferred call holds its own copies of
    // the request and the completion, which keeps both alive until then.
    std::shared_ptr<services::WebRequest> get(const std::string& url,
                                              services::WebCompletion done) override {
        asked.push_back(url);
        auto request = std::make_shared<services::WebRequest>(url);
        engine_.callDeferred([request, done, ok = succeed_] {
            if (ok) request->finish(200, "ok", "");
            else request->finish(0, "", "cannot connect to example.test:80");
            if (done) done(*request);
        });
        return request;
    }
    // Goes through get, so posts are recorded and answered in the same way. The content of the
    // post is ignored.
    std::shared_ptr<services::WebRequest> post(const std::string& url, services::WebPost,
                                               services::WebCompletion done) override {
        return get(url, std::move(done));
    }

private:
    engine::Engine& engine_;
    bool succeed_;
};

struct ConnectCase {
    const char* name;
    const char* url;   // "connectivityCheckUrl"
    bool answers;      // the page answers
    int network;       // what the operating system reports: -1 nothing, 0 offline, 1 online
    int wantLost;      // "lost connection" lines after two checks
};

class CheckConnectTest : public LevelLoopTest, public testing::WithParamInterface<ConnectCase> {};

// Two checks are made in each case. A failed one logs its line each time, so two failures give two
// lines, but they share one popup object.
TEST_P(CheckConnectTest, OnlyAFailedCheckShowsTheOneReusedPopup) {
    const ConnectCase& c = GetParam();
    services::ServiceSettings serviceSettings;
    serviceSettings.connectivityCheckUrl = c.url;
    engine.setService(std::make_shared<services::ServiceSettings>(serviceSettings));
    auto web = std::make_shared<FakeWeb>(engine, c.answers);
    engine.setService<services::WebRequests>(web);
    // For -1 no service is installed at all, which is a different case from one that reports being
    // offline.
    if (c.network >= 0)
        engine.setService<services::NetworkReachability>(std::make_shared<services::FixedReachability>(c.network == 1));
    LevelManager& m = startLoop();

    m.CheckConnect();
    run(2);
    // Hides the popup as a player would by closing it. The second failed check then has to show
    // the same object again, and the count of one root object below proves that no second one was
    // made.
    if (m.popUpCheckInternet) m.popUpCheckInternet->setActive(false);
    m.CheckConnect();
    run(2);
    EXPECT_EQ(count("checking connection...."), 2);
    EXPECT_EQ(count("lost connection"), c.wantLost);
    EXPECT_EQ(web->asked.size(), *c.url ? 2u : 0u);
    EXPECT_EQ(rootsNamed("Check Connect(Clone)"), c.wantLost ? 1 : 0);
    if (c.wantLost) {
        ASSERT_TRUE(m.popUpCheckInternet);
        EXPECT_TRUE(m.popUpCheckInternet->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, CheckConnectTest,
    testing::Values(
        // With no page to ask, the operating system's network state decides.
        ConnectCase{"NoAddressNoNetworkState", "", false, -1, 0},
        ConnectCase{"NoAddressOnline", "", false, 1, 0},
        ConnectCase{"NoAddressOffline", "", false, 0, 2},
        // A page to ask decides, whatever the system says.
        ConnectCase{"PageAnswers", "http://example.test/", true, 0, 0},
        ConnectCase{"PageUnreachable", "http://example.test/", false, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLoopTest, StoredCountersNearTheIntLimitAreReadClampedAndNeverWrap) {
    configure("2, 3");
    DataManager::SetIsDoneTutorials(true);
    // The values go directly into the store and not through DataManager, to stand for a save that
    // already holds them. The clamping has to happen when they are read.
    for (const char* key : {DataManager::Key::CurrentLevel, DataManager::Key::CurrentLevelDisplay,
                            DataManager::Key::levelUnlockAmount})
        store->setInt(key, std::numeric_limits<int>::max());
    LevelManager& m = startLoop();
    ASSERT_TRUE(m.isPlay);
    auto started = events("level", "action", "started");
    ASSERT_EQ(started.size(), 1u);
    // The position used for play is the clamped one. It lies far beyond the two levels of this
    // order, so the level comes from the shuffled tail.
    EXPECT_EQ(started[0]["index"], DataManager::kMaxCounter);
    EXPECT_TRUE(messages(engine::LogLevel::Error).empty())
        << testing::PrintToString(messages(engine::LogLevel::Error));
    // The warning names the counter that was out of range. It is a warning and not an error,
    // because play goes on with the clamped value.
    EXPECT_THAT(messages(engine::LogLevel::Warning),
                testing::Contains(HasSubstr("\"CurrentLevel\"")));
    // A solve there stays at the top of the range instead of wrapping to a
    // negative position.
    m.CurrentLevel->CompleteLevel();
    EXPECT_EQ(DataManager::CurrentLevel(), DataManager::kMaxCounter);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), DataManager::kMaxCounter);
    EXPECT_EQ(DataManager::levelUnlockAmount(), DataManager::kMaxCounter);
}

// One level played alone (brainteaser --level): it starts at its place in the
// order, a solve moves no counter and brings no rate dialog or bonus level,
// and Next plays it again as its file now reads.
TEST_F(LevelLoopTest, ASingleLevelRunReplaysItsLevelFromTheFileAndMovesNoCounter) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("levelflow_single_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The test rewrites a level file, so it works on a copy and leaves the shared test data as it
    // is.
    fs::copy(BT_SOURCE_DIR "/tests/data/levelflow", dir, fs::copy_options::recursive);
    auto opened = engine::Assets::open(engine, dir, {}, registry);
    ASSERT_TRUE(opened.value) << opened.error;
    // These kinds are registered on one opened set of assets. The set opened earlier has them, but
    // this new one starts without them.
    registerAudioAssetKinds(*opened.value);
    registerBonusDatabaseAssetKind(*opened.value);
    engine.setService<engine::Assets>(opened.value);
    // The service has to be there before the level manager is made, because it decides which keys
    // go into the index.
    engine.setService(std::make_shared<SingleLevelPlay>(SingleLevelPlay{"Level3"}));
    configure("2, 3, 9");
    DataManager::SetIsDoneTutorials(true);
    auto* bonus = makeBonusManager();
    const int bonusBefore = DataManager::currentLevelBonus();

    LevelManager& m = startLoop([](LevelManager& lm) {
        // Both lists contain 2 and 3, the numbers shown for this level and for the one after it.
        // Dialog and bonus level would be due in a normal run, so their absence means that single
        // play holds them back.
        lm.levelRate = {2, 3};
        lm.levelShowLevelBonus = {2, 3};
    });
    EXPECT_EQ(m.index, Strings{"Level3"});
    ASSERT_EQ(events("level", "action", "started").size(), 1u);
    // The index has one entry, yet the event reports 1, the place of Level3 in "2, 3, 9". The
    // label therefore matches the one of the full game.
    EXPECT_EQ(events("level", "action", "started")[0]["index"], 1);
    EXPECT_EQ(m.CurrentLevel->title, "Tap level 3");

    // The file is changed while the level is running. The running level keeps its old title, and
    // the new one can only appear if the replay reads the file again instead of reusing a loaded
    // copy.
    std::ofstream(dir / "levels" / "Level3.json") << R"({"objects": [{"name": "Level3", "components": [
        {"type": "TapToWinLevel", "levelType": "Click", "title": "Tap level 3, edited"}]}]})";
    for (int solve = 0; solve < 2; ++solve) {
        m.CurrentLevel->CompleteLevel();
        runSeconds(1.1);
        popups.win->BtnNext();
        // One start came before the loop, so the first pass waits for 2 starts and the second for
        // 3.
        ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == static_cast<std::size_t>(solve) + 2; }));
    }
    EXPECT_THAT(levelKeys("started"), ElementsAre("Level3", "Level3", "Level3"));
    EXPECT_EQ(m.CurrentLevel->title, "Tap level 3, edited");
    // Both counters hold the level's own place, 1, after two solves. In a normal run each solve
    // would have moved them on.
    EXPECT_EQ(DataManager::CurrentLevel(), 1);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), 1);
    EXPECT_EQ(DataManager::levelUnlockAmount(), 0);
    EXPECT_EQ(DataManager::levelWinAmount(), 0);
    EXPECT_EQ(DataManager::currentLevelBonus(), bonusBefore);
    EXPECT_EQ(rootsNamed("Rate(Clone)"), 0);
    EXPECT_TRUE(unlockedBonus(*bonus).empty());
    EXPECT_EQ(popupEvents("WinPopup", "show"), 2);
    // The engine and this test each hold the assets. Both let go before the folder they were
    // opened from is deleted.
    engine.setService<engine::Assets>(nullptr);
    opened.value.reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace levelflow_test
