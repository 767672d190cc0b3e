// Back-stack panels: joining the stack when shown, the close button, the hide
// clip and its wait on real time, and the back key closing the newest panel
// first, then the next, then reaching the scene.

#include "core/back_obj.h"

#include <gtest/gtest.h>

#include "core/base_scene.h"
#include "platform/engine/animation/tween_animation.h"
#include "scene_flow_fixture.h"

namespace {

using core_testing::SceneFlowTest;

class CountingScene : public BaseScene {
public:
    void OnBaseBack() override { ++baseBacks; }
    int baseBacks = 0;
};

class BackObjTest : public SceneFlowTest {
protected:
    BackObjTest() : scene(*objectInScene("Main", "Main", 1).addComponent<CountingScene>()) {}

    // A panel, inactive until `open`; with a close button when asked.
    BackObj& panel(const std::string& name, bool withButton = false, float timeAnimClose = 0) {
        engine::GameObject& o = objectInScene(name, "Main", 1);
        o.setActive(false);
        auto* p = o.addComponent<BackObj>();
        p->timeAnimClose = timeAnimClose;
        if (withButton) p->closeBtn.reset(engine.createChild(o, "Close").addComponent<engine::Button>());
        return *p;
    }
    // A named tween animation on the panel, standing for a clip.
    engine::TweenAnimation& clip(BackObj& p, const std::string& id, float seconds) {
        auto* a = p.gameObject().addComponent<engine::TweenAnimation>();
        a->id = id;
        a->kind = engine::TweenAnimationKind::Scale;
        a->endValue = {1.2f, 1.2f, 1};
        a->duration = seconds;
        a->autoplay = false;
        a->unscaled = true;
        return *a;
    }
    void pressBack() {
        keys->keyPress(engine.frameCount(), engine::Key::Escape);
        engine.tick();
    }
    std::size_t stack() const { return BaseScene::backObjs.size(); }

    CountingScene& scene;
};

TEST_F(BackObjTest, TheBackKeyClosesTheNewestPanelFirstThenTheNextThenReachesTheScene) {
    BackObj& lower = panel("Lower");
    BackObj& upper = panel("Upper");
    lower.ShowStack();
    upper.ShowStack();
    EXPECT_EQ(stack(), 2u);
    pressBack();
    run(1);
    EXPECT_FALSE(upper.gameObject().activeSelf());
    EXPECT_TRUE(lower.gameObject().activeSelf());
    pressBack();
    run(1);
    EXPECT_FALSE(lower.gameObject().activeSelf());
    EXPECT_EQ(scene.baseBacks, 0);
    pressBack();
    EXPECT_EQ(scene.baseBacks, 1);
}

TEST_F(BackObjTest, AClosedPanelLeavesTheStackWhereverItWas) {
    BackObj& lower = panel("Lower", true);
    BackObj& upper = panel("Upper");
    lower.ShowStack();
    upper.ShowStack();
    // The lower panel's own button closes it, not the one above.
    lower.closeBtn->click();
    run(1);
    EXPECT_FALSE(lower.gameObject().activeSelf());
    ASSERT_EQ(stack(), 1u);
    EXPECT_EQ(BaseScene::backObjs.back().get(), &upper);
    // So does a panel switched off by other code.
    upper.gameObject().setActive(false);
    EXPECT_EQ(stack(), 0u);
    pressBack();
    EXPECT_EQ(scene.baseBacks, 1);
}

TEST_F(BackObjTest, TheHideClipPlaysAndThePanelGoesAfterItsWaitOnRealTime) {
    BackObj& p = panel("Panel", true, 0.5f);
    p.popUpShow = "in";
    p.popUpHide = "out";
    engine::TweenAnimation& in = clip(p, "in", 0.2f);
    engine::TweenAnimation& out = clip(p, "out", 0.4f);
    out.loops = 2;
    int shown = 0, hidden = 0, offs = 0;
    p.delegateOnThisPopUpShow = [&] { ++shown; };
    p.delegateOnThisPopUpHide = [&] { ++hidden; };
    p.actionDoOff = [&] { ++offs; };
    p.ShowStack();
    EXPECT_EQ(p.nameClips, (std::vector<std::string>{"Show", "Hide"}));
    EXPECT_TRUE(in.isPlaying());
    EXPECT_FLOAT_EQ(p.getHideLenght(), 0.8f);
    EXPECT_EQ(shown, 1);

    engine.time().setTimeScale(0);
    p.DoOff();
    EXPECT_EQ(offs, 1);
    EXPECT_EQ(stack(), 0u);
    EXPECT_TRUE(out.isPlaying());
    EXPECT_FALSE(p.closeBtn->interactable());
    run(25);
    EXPECT_TRUE(p.gameObject().activeSelf());
    run(10);
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_EQ(hidden, 1);

    // Shown again: the button is live and the one-shot callbacks do not run twice.
    p.ShowStack();
    EXPECT_TRUE(p.closeBtn->interactable());
    p.DoOffNotDelay();
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
}

TEST_F(BackObjTest, WithoutAWaitThePanelGoesOnTheNextFrameAndUnknownClipsAreIgnored) {
    BackObj& p = panel("Panel");
    p.ShowStack();
    p.PlayAnim("Wave");
    EXPECT_EQ(p.getHideLenght(), 0);
    p.DoOff();
    EXPECT_TRUE(p.gameObject().activeSelf());
    run(1);
    EXPECT_FALSE(p.gameObject().activeSelf());
    // A closed panel ignores a second DoOff.
    p.DoOff();
    EXPECT_EQ(stack(), 0u);
}

TEST_F(BackObjTest, APanelThatDoesNotAllowBackBlocksTheKey) {
    BackObj& lower = panel("Lower");
    BackObj& upper = panel("Upper");
    upper.allowBack = false;
    lower.ShowStack();
    upper.ShowStack();
    pressBack();
    run(1);
    EXPECT_TRUE(upper.gameObject().activeSelf());
    EXPECT_TRUE(lower.gameObject().activeSelf());
    EXPECT_EQ(scene.baseBacks, 0);
}

}  // namespace
