/*
 * Plays the back key against a scene component and the static panel stack it shares with the
 * panels. A panel joins BaseScene::backObjs when it is enabled, and a key press goes to the newest
 * live one: it closes if it allows back, and otherwise it swallows the key. With no panel open,
 * the press reaches the scene's OnBaseBack. The remaining tests cover clearing the stack and its
 * callback, the start log and the choice between quitting and staying in LoadPrevScene.
 */
#include "core/base_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/back_obj.h"
#include "scene_flow_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using core_testing::SceneFlowTest;

class CountingScene : public BaseScene {
public:
    void OnBaseBack() override { ++baseBacks; }
    int baseBacks = 0;
};

// A panel as popups behave: on the stack while shown, off it and hidden on DoOff.
class Panel : public BackObj {
public:
    void DoOff() override {
        ++closes;
        // Remove takes no panel and pops the newest entry, so this is right only while this panel
        // is on top.
        BaseScene::Remove();
        gameObject().setActive(false);
    }
    int closes = 0;

protected:
    void onEnable() override { BaseScene::AddNewBackObj(this); }
};

class BaseSceneTest : public SceneFlowTest {
protected:
    BaseSceneTest() : scene(*objectInScene("Main", "Main", 1).addComponent<CountingScene>()) {}

    Panel& openPanel(const std::string& name, bool allowBack = true) {
        engine::GameObject& object = engine.createObject(name);
        // The object stays inactive until allowBack is set, so onEnable puts a fully configured
        // panel on the stack.
        object.setActive(false);
        auto* panel = object.addComponent<Panel>();
        panel->allowBack = allowBack;
        object.setActive(true);
        return *panel;
    }
    // Presses and releases the back key in the next frame and runs it.
    void pressBack() {
        keys->keyPress(engine.frameCount(), engine::Key::Escape);
        engine.tick();
    }

    CountingScene& scene;
};

TEST_F(BaseSceneTest, BackKeyWithNoPanelCallsOnBaseBack) {
    run(1);
    pressBack();
    EXPECT_EQ(scene.baseBacks, 1);
    // One press counts for one frame; three more frames must not repeat the call.
    run(3);
    EXPECT_EQ(scene.baseBacks, 1);
}

TEST_F(BaseSceneTest, BackKeyClosesTheNewestPanelThatAllowsIt) {
    Panel& first = openPanel("First");
    Panel& second = openPanel("Second");
    run(1);
    pressBack();
    EXPECT_EQ(second.closes, 1);
    EXPECT_EQ(first.closes, 0);
    EXPECT_FALSE(second.gameObject().activeSelf());
    pressBack();
    EXPECT_EQ(first.closes, 1);
    EXPECT_EQ(scene.baseBacks, 0);
    pressBack();
    EXPECT_EQ(scene.baseBacks, 1);
}

TEST_F(BaseSceneTest, PanelThatDoesNotAllowBackBlocksTheKey) {
    Panel& under = openPanel("Under");
    Panel& top = openPanel("Top", false);
    run(1);
    pressBack();
    EXPECT_EQ(top.closes, 0);
    EXPECT_EQ(under.closes, 0);
    EXPECT_EQ(scene.baseBacks, 0);
    // The refused press leaves both panels on the stack, and the one underneath gets no turn.
    EXPECT_EQ(BaseScene::backObjs.size(), 2u);
}

TEST_F(BaseSceneTest, LockedEscapeIgnoresTheKey) {
    scene.isLockEscape = true;
    Panel& panel = openPanel("Panel");
    run(1);
    pressBack();
    EXPECT_EQ(panel.closes, 0);
    EXPECT_EQ(scene.baseBacks, 0);
}

TEST_F(BaseSceneTest, DestroyedPanelOnTopIsPassedOver) {
    Panel& open = openPanel("Open");
    Panel& gone = openPanel("Gone");
    engine.destroy(gone.gameObject());
    run(1);
    // A single press has to reach Open, so the destroyed panel above it must not use the press up.
    pressBack();
    EXPECT_EQ(open.closes, 1);
    EXPECT_THAT(BaseScene::backObjs, IsEmpty());
}

TEST_F(BaseSceneTest, RemoveRunsTheEmptyStackCallbackWhenItEmptiesTheStack) {
    int emptied = 0;
    BaseScene::actionStackEmty = [&emptied] { ++emptied; };
    openPanel("First");
    openPanel("Second");
    // Two panels are open: the first Remove leaves one and stays silent, the second leaves none
    // and runs the callback.
    BaseScene::Remove();
    EXPECT_EQ(emptied, 0);
    BaseScene::Remove();
    EXPECT_EQ(emptied, 1);
    BaseScene::Remove();  // already empty: nothing to pop, nothing to tell
    EXPECT_EQ(emptied, 1);
}

TEST_F(BaseSceneTest, DisablingEmptiesTheStackAndDestroyingForgetsTheCallback) {
    BaseScene::actionStackEmty = [] {};
    openPanel("Panel");
    scene.setEnabled(false);
    EXPECT_THAT(BaseScene::backObjs, IsEmpty());
    // Disabling clears the panels but keeps the callback; it is dropped when the scene is
    // destroyed.
    EXPECT_TRUE(static_cast<bool>(BaseScene::actionStackEmty));
    // The scene is enabled again and given a new panel, so that destruction has something of its
    // own to clear.
    scene.setEnabled(true);
    openPanel("Again");
    engine.destroy(scene);
    run(1);
    EXPECT_THAT(BaseScene::backObjs, IsEmpty());
    EXPECT_FALSE(static_cast<bool>(BaseScene::actionStackEmty));
}

TEST_F(BaseSceneTest, LogsItsStartWhenEnabledAndWhenItStarts) {
    // The first line comes from enabling the scene in the fixture and the second from its start,
    // which needs a frame to run.
    run(1);
    EXPECT_THAT(textsAt(engine::LogLevel::Log),
                ElementsAre("Start Scene : <color=yellow>Main</color>",
                            "Start Scene : <color=yellow>Main</color>"));
}

TEST_F(BaseSceneTest, LoadPrevSceneQuitsWhenNoPreviousSceneIsStored) {
    engine.setActiveScene(*engine.findScene("Main"));
    EXPECT_EQ(scene.PrevScene(), "");
    scene.LoadPrevScene();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(BaseSceneTest, LoadPrevSceneStaysWithAStoredPreviousScene) {
    engine.setActiveScene(*engine.findScene("Main"));
    // The key is "PrevOf" followed by the scene's name, so for Main the previous scene is read
    // from "PrevOfMain".
    engine::preferences().setString("PrevOfMain", "Menu");
    EXPECT_EQ(scene.PrevScene(), "Menu");
    scene.LoadPrevScene();
    EXPECT_FALSE(engine.quitRequested());
}

}  // namespace
