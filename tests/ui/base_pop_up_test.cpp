// Panels placed in scenes: how they are meant to close, the open scale-in on
// real time, the close on game time, and the in-scene variant's events.

#include "ui/base_pop_up.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

using testing::ElementsAre;

namespace {

class BasePopUpTest : public ui_testing::UiTest {
protected:
    template <class T>
    T& panel(ButtonController* exit = nullptr) {
        auto* p = eng.createObject("Panel").addComponent<T>();
        p->BtnExit.reset(exit);
        return *p;
    }
};

TEST_F(BasePopUpTest, AnExitButtonMeansClosingByTheButtonAndClosesThePanel) {
    auto* exit = eng.createObject("Exit").addComponent<ButtonController>();
    BasePopUp& p = panel<BasePopUp>(exit);
    int closed = 0;
    p._callbackClosePopUp = [&] { ++closed; };
    eng.tick();  // start: the open animation begins
    EXPECT_EQ(p.typeClosePopUp, TypeClosePopUp::ClickButtonToClose);
    EXPECT_EQ(p.currentTypeClosePopUp, TypeClosePopUp::None);
    frames(framesFor(0.3f));
    EXPECT_FLOAT_EQ(ui_testing::uniform(p.gameObject()), 1);
    EXPECT_EQ(p.currentTypeClosePopUp, TypeClosePopUp::ClickButtonToClose);
    exit->Click();
    frames(framesFor(0.02f) + 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(ui_testing::uniform(p.gameObject()), 0);
    EXPECT_TRUE(p.gameObject().activeSelf());  // the base panel stays active
}

TEST_F(BasePopUpTest, WithoutOneAClickAnywhereClosesAndTheOpenRunsWhileThePlayIsPaused) {
    BasePopUp& p = panel<BasePopUp>();
    eng.time().setTimeScale(0);
    eng.tick();
    EXPECT_EQ(p.typeClosePopUp, TypeClosePopUp::ClickUpToClose);
    frames(framesFor(0.3f));
    EXPECT_FLOAT_EQ(ui_testing::uniform(p.gameObject()), 1);
    // The close follows the game's time: paused, it does not move.
    int closed = 0;
    p._callbackClosePopUp = [&] { ++closed; };
    p.ClosePopUp();
    frames(10);
    EXPECT_EQ(closed, 0);
    eng.time().setTimeScale(1);
    frames(framesFor(0.02f) + 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(BasePopUpTest, TheInSceneVariantTellsItsListenersAndDeactivatesWhenClosed) {
    BasePopupInScene& p = panel<BasePopupInScene>();
    std::vector<std::string> order;
    p.OpenPopUpEvent([&] { order.push_back("opened"); });
    p.ClosePopUpEvent([&] { order.push_back("close event"); });
    p._callbackClosePopUp = [&] { order.push_back("close callback"); };
    eng.tick();
    frames(framesFor(0.3f));
    EXPECT_THAT(order, ElementsAre("opened"));
    EXPECT_EQ(p.currentTypeClosePopUp, TypeClosePopUp::ClickUpToClose);
    p.ClosePopUp();
    frames(framesFor(0.3f));  // with the open tween's length
    EXPECT_THAT(order, ElementsAre("opened", "close callback", "close event"));
    EXPECT_FALSE(p.gameObject().activeSelf());
    p.OpenPopUp();
    EXPECT_TRUE(p.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(p.timePerforme, 0.3f);
}

}  // namespace
