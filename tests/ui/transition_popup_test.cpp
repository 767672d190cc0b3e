// The curtain of a level change: fade in, the centre with the screen covered,
// fade out and hide, on real time.

#include "ui/transition_popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/ui_image.h"
#include "ui_fixture.h"

using testing::ElementsAre;

namespace {

class TransitionPopupTest : public ui_testing::UiTest {
protected:
    TransitionPopupTest() {
        engine::GameObject& o = eng.createObject("Curtain");
        o.setActive(false);
        curtain = o.addComponent<TransitionPopup>();
        curtain->image.reset(o.addComponent<engine::Image>());
    }
    float alpha() const { return curtain->image->color().a; }

    TransitionPopup* curtain = nullptr;
};

TEST_F(TransitionPopupTest, CoveredAtAQuarterSecondAndClearAtHalfEvenWhileThePlayIsPaused) {
    eng.time().setTimeScale(0);
    std::vector<std::string> order;
    curtain->Show();
    curtain->StartTransition(0.25f, [&] { order.push_back("centre"); }, [&] { order.push_back("done"); });
    EXPECT_TRUE(curtain->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_TRUE(curtain->image->raycastTarget());  // covering: no taps get through
    frames(framesFor(0.25f) - 1);
    EXPECT_TRUE(order.empty());
    frames(1);
    EXPECT_THAT(order, ElementsAre("centre"));
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_FALSE(curtain->image->raycastTarget());  // clearing: the level takes them
    frames(framesFor(0.25f));
    EXPECT_THAT(order, ElementsAre("centre", "done"));
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_FALSE(curtain->gameObject().activeSelf());
}

TEST_F(TransitionPopupTest, MissingCallbacksAreSkippedAndTheDurationChains) {
    EXPECT_EQ(curtain->SetDuration(1), curtain);
    curtain->StartTransition(0.1f, nullptr, nullptr);
    frames(framesFor(0.1f) * 2 + 1);
    EXPECT_FALSE(curtain->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(curtain->duration, 0.1f);
}

TEST_F(TransitionPopupTest, ALoadDoneFadeOnTopOfARunningOneEndsWithTheFirst) {
    curtain->Show();
    curtain->StartTransition(0.25f, nullptr, nullptr);
    frames(framesFor(0.25f) + 2);  // fading out; the next level has loaded
    int done = 0;
    curtain->SetDuration(1)->Hide([&] { ++done; });
    EXPECT_FLOAT_EQ(alpha(), 1);
    frames(framesFor(0.25f));
    EXPECT_FALSE(curtain->gameObject().activeSelf());  // the first fade's end hid it
    frames(framesFor(1));
    EXPECT_EQ(done, 1);
}

}  // namespace
