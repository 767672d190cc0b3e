// The placeholder level: a tap on its object solves it, a tap on the UI does not.

#include "levelflow/tap_to_win_level.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level_loop_fixture.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_raycast.h"
#include "platform/engine/ui/ui_rect_transform.h"

using testing::ElementsAre;

namespace levelflow_test {
namespace {

class TapToWinLevelTest : public LevelLoopTest {
protected:
    TapToWinLevel& start() {
        configure("2, 3");
        LevelManager& m = startLoop();
        // The test levels carry no collider; the tap target is the level's root.
        m.levelRoot->addComponent<engine::BoxCollider2D>()->setSize({2, 2});
        return *dynamic_cast<TapToWinLevel*>(m.CurrentLevel.get());
    }
    // A 200 × 200 pixel image on the UI layer in the middle of the screen.
    void button() {
        auto& root = engine.createObject("canvas");
        root.addComponent<engine::Canvas>();
        root.addComponent<engine::RectTransform>();
        auto& o = engine.createChild(root, "button");
        o.setLayer(engine::kUiLayer);
        o.addComponent<engine::RectTransform>()->setSizeDelta({200, 200});
        o.addComponent<engine::Image>();
    }
};

TEST_F(TapToWinLevelTest, ATapSolvesTheLevelAfterItsDelay) {
    TapToWinLevel& level = start();
    input->tap(engine.frameCount(), screenOf({0, 0, 0}));
    run(1);
    EXPECT_TRUE(level.isSuccess);
    EXPECT_THAT(haptics(), ElementsAre("SoftImpact"));
    input->tap(engine.frameCount(), screenOf({0, 0, 0}));
    runSeconds(0.9);
    EXPECT_EQ(level.taps, 1);
    EXPECT_TRUE(levelKeys("completed").empty());
    runSeconds(0.2);
    EXPECT_THAT(levelKeys("completed"), ElementsAre("Level2"));
}

TEST_F(TapToWinLevelTest, ATapOnTheUiDoesNotReachTheLevel) {
    TapToWinLevel& level = start();
    button();
    input->tap(engine.frameCount(), screenOf({0, 0, 0}));
    run(2);
    EXPECT_FALSE(level.isSuccess);
    input->tap(engine.frameCount(),
               screenOf({0, 0.8f, 0}));  // above the button, still on the level
    run(2);
    EXPECT_TRUE(level.isSuccess);
}

}  // namespace
}  // namespace levelflow_test
