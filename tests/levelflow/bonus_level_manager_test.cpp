// The bonus area over the test bonus database (three bonus levels of four
// round layers, each past its threshold from the start, so one stroke of the
// eraser over the current layer finishes it): the fresh record, erasers
// running out and a video giving one, the finished picture, browsing, the
// close after a first unlock, a restored half-done level and damaged records.

#include "levelflow/bonus_level_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/advertisements.h"
#include "core/back_obj.h"
#include "core/base_scene.h"
#include "core/observer.h"
#include "core/observer_name.h"
#include "level_loop_fixture.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/ui/ui_button.h"
#include "progress/data_manager.h"
#include "ui/level_bonus_popup.h"

namespace levelflow_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Watcher {
    int heard = 0;
    void OnTopic(const std::any&) { ++heard; }
};

class BonusAreaTest : public LevelLoopTest {
protected:
    // The stored state to start from: bonus levels earned so far (-1: none)
    // and the save record, when there is one.
    void store(int currentLevelBonus, const std::vector<LevelBonusSaveInfo>& entries) {
        DataManager::SetCurrentLevelBonus(currentLevelBonus);
        LevelBonusSave save;
        save.levelBonusSaveInfos = entries;
        DataManager::StringLevelBonus(save);
    }
    // The main scene's loop with a bonus area whose buttons are plain objects.
    BonusLevelManager& start(bool bonusSwitch = true, const std::function<void(BonusLevelManager&)>& wire = {}) {
        configure("2, 3, 9", bonusSwitch);
        DataManager::SetIsDoneTutorials(true);
        bonus = makeBonusManager();
        if (wire) wire(*bonus);
        for (auto* ref : {&bonus->btnshow, &bonus->btnNextLeft, &bonus->btnNextRight, &bonus->btnAddEraser})
            ref->reset(engine.createObject("Button").addComponent<engine::Button>());
        startLoop([](LevelManager& lm) { lm.levelShowLevelBonus = {2}; });
        EXPECT_TRUE(runUntil([&] { return bonus->isReady(); }));
        return *bonus;
    }
    static bool shown(const engine::Ref<engine::Button>& button) {
        return button && button->gameObject().activeSelf();
    }
    LevelBonus& level(int index) { return *bonus->levelBonus[static_cast<std::size_t>(index)].get(); }
    bool toolsShown(int index) {
        ItemDrag* tool = level(index).getComponent<LevelController>()->itemDrags[0].get();
        return tool->gameObject().activeSelf();
    }
    const LevelBonusSaveInfo& entry(int index) {
        return bonus->levelBonusSave.levelBonusSaveInfos[static_cast<std::size_t>(index)];
    }
    // Drags the eraser tool of the bonus level on show over its layers and
    // lets go; runs until the manager has heard of the finished layer.
    void eraseLayer() {
        const std::size_t before = events("bonus").size();
        input->drag(engine.frameCount() + 1, screenOf({0, -3, 0}), screenOf({0, -0.25f, 0}), 20);
        ASSERT_TRUE(runUntil([&] { return events("bonus").size() > before; }, 120));
        run(3);
    }

    BonusLevelManager* bonus = nullptr;
};

// A fresh install holds every bonus level locked, with two erasers for the
// first and one for each later one.
class FreshInstallTest : public BonusAreaTest, public testing::WithParamInterface<bool> {};

TEST_P(FreshInstallTest, HoldsEveryBonusLevelLockedAndHidesTheButton) {
    BonusLevelManager& b = start(GetParam());
    EXPECT_EQ(engine::preferences().getString("LevelBonusSave", ""),
              R"({"levelBonusSaveInfos":[)"
              R"({"level":0,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":2},)"
              R"({"level":1,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":1},)"
              R"({"level":2,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":1}]})");
    EXPECT_EQ(DataManager::currentLevelBonus(), -1);
    EXPECT_FALSE(shown(b.btnshow));
    EXPECT_FALSE(shown(b.btnNextLeft));
    EXPECT_FALSE(shown(b.btnNextRight));
    // Nothing is copied (nor its pictures drawn) before it unlocks.
    ASSERT_EQ(b.levelBonus.size(), 3u);
    for (auto& copy : b.levelBonus) EXPECT_FALSE(copy);
}

// The button stays hidden whether or not the bonus switch is on, until a
// bonus level unlocks.
INSTANTIATE_TEST_SUITE_P(Switch, FreshInstallTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

struct VideoCase {
    const char* name;
    bool enableAds;  // off: the facade grants at once; on without a provider: no video
    int erasersAfter;
};

class EraserVideoTest : public BonusAreaTest, public testing::WithParamInterface<VideoCase> {};

TEST_P(EraserVideoTest, TwoLayersUseTheErasersAndOnlyAWatchedVideoGivesOneMore) {
    auto* ads = engine.createObject("Ads").addComponent<Tovani::Ads::Advertisements>();
    ads->enableAds = GetParam().enableAds;
    store(0, {{0, 4, true, false, 2}, {1, 4, false, false, 1}, {2, 4, false, false, 1}});
    BonusLevelManager& b = start();
    b.Show();
    run(2);
    EXPECT_TRUE(toolsShown(0));
    eraseLayer();
    EXPECT_EQ(entry(0).eraserAmount, 1);
    EXPECT_TRUE(toolsShown(0));
    EXPECT_FALSE(shown(b.btnAddEraser));
    eraseLayer();
    EXPECT_EQ(entry(0).layerAmount, 2);
    EXPECT_EQ(entry(0).eraserAmount, 0);
    EXPECT_FALSE(toolsShown(0));
    EXPECT_TRUE(shown(b.btnAddEraser));
    EXPECT_EQ(count("Complete One Layer"), 2);

    b.AddEraserAmount();
    run(2);
    EXPECT_EQ(events("ad", "placement", "Level Bonus").size(), 1u);
    EXPECT_EQ(entry(0).eraserAmount, GetParam().erasersAfter);
    EXPECT_EQ(toolsShown(0), GetParam().erasersAfter == 1);
    EXPECT_EQ(shown(b.btnAddEraser), GetParam().erasersAfter == 0);
    // What the record holds is what is stored.
    EXPECT_EQ(engine::preferences().getString("LevelBonusSave", ""), b.levelBonusSave.ToJson());
}

INSTANTIATE_TEST_SUITE_P(Ads, EraserVideoTest,
                         testing::Values(VideoCase{"Watched", false, 1}, VideoCase{"NoVideo", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusAreaTest, TheLastLayerCompletesTheEntryAndEveryLaterVisitShowsTheFinishedPicture) {
    store(0, {{0, 1, true, false, 1}, {1, 4, false, false, 1}, {2, 4, false, false, 1}});
    BonusLevelManager& b = start();
    b.Show();
    run(2);
    eraseLayer();
    EXPECT_TRUE(entry(0).isComplete);
    EXPECT_EQ(entry(0).layerAmount, 0);
    EXPECT_FALSE(toolsShown(0));
    EXPECT_FALSE(shown(b.btnAddEraser));
    EXPECT_TRUE(level(0).isDone);
    EXPECT_EQ(count("CompleteLevel"), 1);
    EXPECT_THAT(sounds(), testing::IsSupersetOf({"effect:Girl_Chuckle", "effect:correct"}));
    // Finishing a bonus level moves no main counter.
    EXPECT_EQ(DataManager::CurrentLevel(), 0);
    EXPECT_EQ(events("level", "action", "completed").size(), 0u);

    // The next launch: a new manager reads the record.
    b.Close();
    engine.destroy(b.gameObject());
    for (auto& copy : b.levelBonus)
        if (copy) engine.destroy(copy->gameObject());
    run(2);
    bonus = makeBonusManager();
    for (auto* ref : {&bonus->btnshow, &bonus->btnNextLeft, &bonus->btnNextRight, &bonus->btnAddEraser})
        ref->reset(engine.createObject("Button").addComponent<engine::Button>());
    ASSERT_TRUE(runUntil([&] { return bonus->isReady(); }));
    bonus->Show();
    run(2);
    for (auto& layer : level(0).multiErase2D) EXPECT_FALSE(layer->gameObject().activeSelf());
    EXPECT_FALSE(toolsShown(0));
    EXPECT_FALSE(shown(bonus->btnAddEraser));
}

struct BrowseCase {
    const char* name;
    int unlocked;                  // the first n bonus levels
    std::vector<std::string> steps;  // "L" or "R"
    int index;
    bool left, right;
};

class BrowseTest : public BonusAreaTest, public testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, TheButtonsHideAtTheEndsAndBeforeALockedLevel) {
    const BrowseCase& c = GetParam();
    std::vector<LevelBonusSaveInfo> entries;
    for (int i = 0; i < 3; ++i) entries.push_back({i, 4, i < c.unlocked, false, i == 0 ? 2 : 1});
    store(c.unlocked - 1, entries);
    BonusLevelManager& b = start();
    b.Show();
    for (const std::string& step : c.steps) (step == "L" ? b.btnNextLeft : b.btnNextRight)->click();
    run(2);
    EXPECT_EQ(b.currentIndex, c.index);
    EXPECT_EQ(shown(b.btnNextLeft), c.left);
    EXPECT_EQ(shown(b.btnNextRight), c.right);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Only the unlocked ones are copied, and only the one on show is active.
        ASSERT_EQ(static_cast<bool>(b.levelBonus[static_cast<std::size_t>(i)]), i < c.unlocked);
        if (i < c.unlocked) {
            EXPECT_EQ(level(i).gameObject().activeSelf(), i == c.index);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Area, BrowseTest,
    testing::Values(BrowseCase{"OneUnlocked", 1, {}, 0, false, false},
                    BrowseCase{"TwoOpenOnTheSecond", 2, {}, 1, true, false},
                    BrowseCase{"LeftToTheFirst", 2, {"L"}, 0, false, true},
                    // Back on the second: the third is locked, so no right.
                    BrowseCase{"LeftThenRight", 2, {"L", "R"}, 1, true, false},
                    BrowseCase{"ThreeLeftTwice", 3, {"L", "L"}, 0, false, true},
                    BrowseCase{"ThreeLeftTwiceRightOnce", 3, {"L", "L", "R"}, 1, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusAreaTest, ClosingRightAfterAFirstUnlockNotifiesOnceAndRestartsTheLevel) {
    Watcher watcher;
    Observer::Instance().AddObserver(ObserverName::ON_CLOSE_LEVEL_BONUS,
                                     CallBackObserver(&watcher, &Watcher::OnTopic));
    BonusLevelManager& b = start();
    manager->CurrentLevel->CompleteLevel();
    runSeconds(1.1);
    popups.win->BtnNext();
    ASSERT_TRUE(runUntil([&] { return b.isShown(); }));
    EXPECT_THAT(unlockedBonus(b), ElementsAre(0));
    EXPECT_TRUE(b.isFirstShow);
    EXPECT_FALSE(manager->CurrentLevel->gameObject().activeSelf());

    const std::size_t startedBefore = levelKeys("started").size();
    manager->timePlay = 7;
    b.Close();
    EXPECT_EQ(watcher.heard, 1);
    EXPECT_FALSE(b.isFirstShow);
    EXPECT_EQ(manager->timePlay, 0);
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == startedBefore + 1; }));
    EXPECT_TRUE(shown(b.btnshow));

    b.Show();
    b.Close();
    EXPECT_EQ(watcher.heard, 1);
    Observer::Instance().RemoveObserver(ObserverName::ON_CLOSE_LEVEL_BONUS,
                                        CallBackObserver(&watcher, &Watcher::OnTopic));
}

TEST_F(BonusAreaTest, TheBackKeyClosesTheAreaAsItsCloseButtonDoes) {
    engine.createObject("Main").addComponent<BaseScene>();
    engine::GameObject& ui = engine.createObject("Bonus UI");
    ui.setActive(false);
    auto* popup = ui.addComponent<LevelBonusPopup>();
    ui.addComponent<BackObj>();
    store(0, {{0, 4, true, false, 2}, {1, 4, false, false, 1}, {2, 4, false, false, 1}});
    BonusLevelManager& b = start(true, [popup](BonusLevelManager& m) { m.levelBonusPopup.reset(popup); });
    auto pressBack = [&] {
        input->keyPress(engine.frameCount() + 1, engine::Key::Escape);
        run(3);
    };
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        const std::size_t startedBefore = levelKeys("started").size();
        b.Show();
        run(2);
        ASSERT_TRUE(ui.activeSelf());
        if (byKey)
            pressBack();
        else
            b.Close();
        EXPECT_FALSE(b.isShown());
        EXPECT_FALSE(ui.activeSelf());
        ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == startedBefore + 1; }));
        // Closed either way, the panel has left the back stack: the key now
        // reaches the scene, and the area stays closed.
        pressBack();
        EXPECT_EQ(popupEvents("BonusLevelManager", "hide"), byKey ? 1 : 2);
    }
}

TEST_F(BonusAreaTest, ReopeningMidLevelHidesTheFinishedLayersAndOutlinesTheNext) {
    store(0, {{0, 2, true, false, 1}, {1, 4, false, false, 1}, {2, 4, false, false, 1}});
    BonusLevelManager& b = start();
    b.Show();
    run(2);
    LevelBonus& l = level(0);
    EXPECT_EQ(l.currentIndex, 2);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Erase2D& layer = *l.multiErase2D[static_cast<std::size_t>(i)].get();
        const bool finished = i < 2, current = i == 2;
        EXPECT_EQ(layer.gameObject().activeSelf(), !finished);
        EXPECT_EQ(layer.enabled(), current);
        EXPECT_EQ(layer.getComponent<engine::Collider2D>()->enabled(), current);
        const engine::MaterialLook look = layer.getComponent<engine::SpriteRenderer>()->material().look;
        EXPECT_EQ(look, finished  ? engine::MaterialLook::Splash
                        : current ? engine::MaterialLook::Outline
                                  : engine::MaterialLook::Normal);
    }
    EXPECT_TRUE(toolsShown(0));
    // The next stroke finishes the third layer, not a finished one.
    eraseLayer();
    EXPECT_EQ(l.currentIndex, 3);
    EXPECT_EQ(entry(0).layerAmount, 1);
}

struct StoredCase {
    const char* name;
    int currentLevelBonus;
    std::string stored;
    std::vector<LevelBonusSaveInfo> want;
    const char* logged;  // part of a line the read writes
};

class StoredRecordTest : public BonusAreaTest, public testing::WithParamInterface<StoredCase> {};

// A damaged or outdated record never stops the game: the manager starts on a
// record with one sound entry per bonus level and stores it.
TEST_P(StoredRecordTest, ADamagedRecordIsReportedAndMendedIntoOneEntryPerBonusLevel) {
    const StoredCase& c = GetParam();
    DataManager::SetCurrentLevelBonus(c.currentLevelBonus);
    engine::preferences().setString("LevelBonusSave", c.stored);
    BonusLevelManager& b = start();
    EXPECT_EQ(b.levelBonusSave.levelBonusSaveInfos, c.want);
    EXPECT_EQ(engine::preferences().getString("LevelBonusSave", ""), b.levelBonusSave.ToJson());
    bool said = false;
    for (auto& [level, text] : logged) said = said || text.find(c.logged) != std::string::npos;
    EXPECT_TRUE(said) << c.logged;
    EXPECT_EQ(shown(b.btnshow), c.currentLevelBonus >= 0);
}

const std::vector<LevelBonusSaveInfo> kFresh = {{0, 4, false, false, 2}, {1, 4, false, false, 1}, {2, 4, false, false, 1}};

INSTANTIATE_TEST_SUITE_P(
    Save, StoredRecordTest,
    testing::Values(
        StoredCase{"NotJson", -1, R"({"levelBonusSaveInfos":[{"level":0)", kFresh, "JSON DATA_HEROES not correct"},
        StoredCase{"NoList", -1, R"({"levels":[]})", kFresh, "\"levelBonusSaveInfos\" is missing"},
        StoredCase{"Empty", -1, R"({"levelBonusSaveInfos":[]})", kFresh, ""},
        StoredCase{"OutOfRange", -1,
                   R"({"levelBonusSaveInfos":[{"level":0,"layerAmount":99,"isUnlock":false,"isComplete":false,"eraserAmount":-5}]})",
                   {{0, 4, false, false, 0}, {1, 4, false, false, 1}, {2, 4, false, false, 1}},
                   "bonus level 0 holds 99 layers and -5 erasers; read as 4 and 0"},
        StoredCase{"WrongKind", -1,
                   R"({"levelBonusSaveInfos":[{"level":0,"layerAmount":"3","isUnlock":1,"isComplete":false,"eraserAmount":1}]})",
                   // No layer left to erase: the picture is done.
                   {{0, 0, false, true, 1}, {1, 4, false, false, 1}, {2, 4, false, false, 1}},
                   "\"layerAmount\" is not a whole number"},
        // Earned (the counter moved at the solve) but the game closed before
        // Next unlocked it: it unlocks now instead of being lost.
        StoredCase{"EarnedNotUnlocked", 0,
                   R"({"levelBonusSaveInfos":[{"level":0,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":2},{"level":1,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":1},{"level":2,"layerAmount":4,"isUnlock":false,"isComplete":false,"eraserAmount":1}]})",
                   {{0, 4, true, false, 2}, {1, 4, false, false, 1}, {2, 4, false, false, 1}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusAreaTest, AskedBeforeItsFilesAreInTheManagerWaitsForThemInsteadOfAnsweringEmpty) {
    configure("2, 3, 9", true);
    bonus = makeBonusManager();
    engine.tick();  // started: the bonus level files are on their way in
    DataManager::SetCurrentLevelBonus(0);
    EXPECT_TRUE(bonus->CheckCanUnlockNextLevelBonus());
    EXPECT_TRUE(bonus->isReady());
    EXPECT_EQ(bonus->levelBonusSave.levelBonusSaveInfos.size(), 3u);
    bonus->UnLockNewLevelBonus();
    EXPECT_THAT(unlockedBonus(*bonus), ElementsAre(0));
}

TEST_F(BonusAreaTest, ABonusDatabaseThatCannotBeReadLeavesTheAreaEmptyWithAnError) {
    configure("2, 3, 9", true);
    bonus = engine.createObject("Bonus").addComponent<BonusLevelManager>();
    bonus->levelBonusDatabase = "Bonus/Missing";
    startLoop();
    ASSERT_TRUE(runUntil([&] { return bonus->isReady(); }));
    EXPECT_TRUE(bonus->levelBonus.empty());
    // As the level manager asks, once the solve has moved the counter.
    DataManager::SetCurrentLevelBonus(0);
    EXPECT_FALSE(bonus->CheckCanUnlockNextLevelBonus());
    EXPECT_THAT(messages(engine::LogLevel::Error),
                testing::Contains(HasSubstr("the bonus database cannot be read")));
    bonus->Show();  // nothing to show, and no crash
    EXPECT_FALSE(bonus->isShown());
}

}  // namespace
}  // namespace levelflow_test
