// The game manager: device settings and the remote configuration at start,
// the press-on-UI flag, and the quit rule.

#include "levelflow/game_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level_loop_fixture.h"
#include "platform/engine/core/application.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_raycast.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "progress/data_manager.h"

namespace levelflow_test {
namespace {

// The tests compare this text with whole log lines. A change of wording in the component would
// leave the count at 0, so the first check below would still pass and only the second would fail.
constexpr const char* kNoRemoteService =
    "RemoteConfigControl: no remote configuration service; the stored copy stays in force";

class GameManagerTest : public LevelLoopTest {
protected:
    GameManager& make() {
        auto* g = engine.createObject("GameManager").addComponent<GameManager>();
        return *g;
    }
};

// Frame rate and sleep setting are applied while the SDK flag is still false. Ten frames pass
// without the remote configuration being tried, and two frames after the flag turns true it has
// been tried exactly once.
TEST_F(GameManagerTest, StartUpWaitsForTheSdkBeforeTheRemoteConfiguration) {
    configure("2, 3");
    PluginManager::init = false;
    // Values that differ from the expected ones go in first, so the checks can only pass if
    // start-up changed them.
    engine::application().setSleepTimeout(engine::kSleepTimeoutSystemSetting);
    engine.time().setTargetFrameRate(30);
    GameManager& g = make();
    run(10);
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_EQ(engine::application().sleepTimeout(), engine::kSleepTimeoutNeverSleep);
    EXPECT_EQ(count(kNoRemoteService), 0);
    PluginManager::init = true;
    run(2);
    EXPECT_EQ(count(kNoRemoteService), 1);
    EXPECT_EQ(g.gameObject().scene(), &engine.persistentScene());
}

TEST_F(GameManagerTest, APressThatBeganOnTheUiStaysOnTheUiUntilItEnds) {
    make();
    auto& root = engine.createObject("canvas");
    root.addComponent<engine::Canvas>();
    root.addComponent<engine::RectTransform>();
    auto& button = engine.createChild(root, "button");
    button.setLayer(engine::kUiLayer);
    button.addComponent<engine::RectTransform>()->setSizeDelta({200, 200});
    button.addComponent<engine::Image>();

    // The first number is the frame of the event, which is also the index into flags. The press in
    // frame 2 hits the button, the move in frame 3 leaves it, and the flag holds through frame 4
    // until the release in 5. The press in frame 7 misses the button and leaves it false.
    input->push(2, engine::InputEvent::pointerDown({540, 960}));
    input->push(3, engine::InputEvent::pointerMove({540, 300}));
    input->push(5, engine::InputEvent::pointerUp({540, 300}));
    input->push(7, engine::InputEvent::pointerDown({540, 300}));
    std::vector<bool> flags;
    for (int frame = 0; frame < 8; ++frame) {
        engine.tick();
        flags.push_back(GameManager::IsClickOnUi);
    }
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, true, true, false, false, false}));
}

TEST_F(GameManagerTest, OutsidePlayThePressFlagIsLeftAlone) {
    GameManager& g = make();
    g.gameState = GAME_STATE::IDLE;
    GameManager::IsClickOnUi = true;
    input->tap(2, {540, 300});
    run(4);
    EXPECT_TRUE(GameManager::IsClickOnUi);
    // The flag is static and outlives this test, so it is put back for the next one.
    GameManager::IsClickOnUi = false;
}

TEST_F(GameManagerTest, QuittingResumesAtTheFrontier) {
    make();
    DataManager::SetLevelUnlockAmount(10);
    DataManager::SetCurrentLevel(3);
    DataManager::SetCurrentLevelDisplay(3);
    // One frame lets the manager start before the quit reaches it.
    run(1);
    engine.quit();
    EXPECT_EQ(DataManager::CurrentLevel(), 10);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), 10);
}

TEST_F(GameManagerTest, WithoutADataFolderTheLevelOrderFileIsEmpty) {
    GameManager& g = make();
    // The marker text tells a callback that has not run from one that delivered an empty text.
    std::string got = "unset";
    g.FetchDataFromGit([&](const std::string& text) { got = text; });
    EXPECT_EQ(got, "unset");  // never inside the call
    run(1);
    EXPECT_EQ(got, "");
    EXPECT_EQ(g.GetDataLevel(), "");
}

}  // namespace
}  // namespace levelflow_test
