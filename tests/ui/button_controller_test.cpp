/*
 * Checks how a ButtonController forwards clicks of the Button on its own object to a single stored
 * callback, which can be replaced, even while it runs, and is dropped with the controller.
 */
#include "ui/button_controller.h"

#include <gtest/gtest.h>

#include "ui/ui_fixture.h"

namespace {

class ButtonControllerTest : public ui_testing::UiTest {
protected:
    engine::GameObject& object = eng.createObject("Exit");
    engine::Button* button = object.addComponent<engine::Button>();
    ButtonController* controller = object.addComponent<ButtonController>();
};

TEST_F(ButtonControllerTest, AClickReachesTheCallbackWithTheController) {
    std::vector<ButtonController*> clicked;
    controller->OnClick([&](ButtonController& c) { clicked.push_back(&c); });
    button->click();
    EXPECT_EQ(clicked, std::vector<ButtonController*>{controller});
}

TEST_F(ButtonControllerTest, OnClickReplacesTheCallbackUnlessGivenNone) {
    int first = 0, second = 0;
    controller->OnClick([&](ButtonController&) { ++first; });
    controller->OnClick([&](ButtonController&) { ++second; });
    // A null callback leaves the second one in place, so the click still counts there.
    controller->OnClick(nullptr);
    button->click();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ButtonControllerTest, WithoutACallbackOrAfterTheControllerIsGoneAClickDoesNothing) {
    button->click();
    int clicks = 0;
    controller->OnClick([&](ButtonController&) { ++clicks; });
    eng.destroy(*controller);
    // The controller goes at the end of this frame and takes its listener off the button, which
    // lives on.
    frames(1);
    button->click();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->onClick.size(), 0u);
}

TEST_F(ButtonControllerTest, TheCallbackMayReplaceItself) {
    std::vector<int> order;
    controller->OnClick([&](ButtonController& c) {
        order.push_back(1);
        // Replaces the callback while it is still running: the first click records 1, the next one
        // 2.
        c.OnClick([&](ButtonController&) { order.push_back(2); });
    });
    button->click();
    button->click();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
