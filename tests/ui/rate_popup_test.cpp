// The shipped rate popup: which stars send the player to the store, what the
// stars show, and that a player sent there is not asked again.

#include "ui/rate_popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/back_obj.h"
#include "dialog_assets_fixture.h"
#include "platform/engine/core/trace.h"
#include "progress/data_manager.h"

using testing::ElementsAre;

namespace {

// Loads the popup from the UI/Rate asset instead of building it in code, so the stars, sprites and
// back handler tested here are the asset's own.
class RatePopupTest : public dialog_testing::DialogAssetsTest {
protected:
    // Throws instead of using ASSERT, which needs a void function; an exception still ends the
    // test as failed. The object goes into held before the first frame, so it is tracked from the
    // start.
    RatePopup& open() {
        engine::GameObject* root = eng->service<engine::Assets>()->instantiate("UI/Rate");
        if (!root) throw std::runtime_error("UI/Rate did not load");
        held.reset(root);
        frames(1);  // starts
        RatePopup* popup = root->getComponent<RatePopup>();
        if (!popup) throw std::runtime_error("UI/Rate holds no RatePopup");
        return *popup;
    }
    // Reads as false once the popup's object is destroyed, which is how the tests see that it
    // closed.
    engine::Ref<engine::GameObject> held;
};

struct StarCase {
    const char* name;
    // An empty list leaves the stars as the popup opened them.
    std::vector<int> taps;  // star indices tapped in turn
    bool rateNow;           // Rate now, else Later
    bool toStore;
};

class RatePopupStarsTest : public RatePopupTest, public testing::WithParamInterface<StarCase> {};

TEST_P(RatePopupStarsTest, OnlyFourOrFiveStarsOpenTheStoreAndEveryButtonCloses) {
    const StarCase& c = GetParam();
    RatePopup& popup = open();
    ASSERT_EQ(popup.stars.size(), 5u);
    // Each tap replaces the one before: {3, 1} ends on the second star and stays out of the store,
    // {1, 4} ends on the fifth and opens it.
    for (int star : c.taps) popup.stars[static_cast<std::size_t>(star)]->click();
    engine::GameObject& root = popup.gameObject();
    (c.rateNow ? popup.RateNow() : popup.Later());
    // The close is carried out in this frame, so popup must not be used after it.
    frames(1);
    EXPECT_FALSE(held) << "the popup closes";
    (void)root;
    if (c.toStore)
        EXPECT_THAT(app->openedUrls(), ElementsAre(links.storeLink));
    else
        EXPECT_TRUE(app->openedUrls().empty());
    // Set together with the store visit: index 3 gives true, index 2 gives false, and Later gives
    // false even with five stars.
    EXPECT_EQ(DataManager::rate(), c.toStore);
    // Kept at once: the store takes the player away, and the game may be ended there.
    EXPECT_EQ(storedInt(DataManager::Key::rate, 0), c.toStore ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stars, RatePopupStarsTest,
    testing::Values(StarCase{"UntouchedCountsAsFive", {}, true, true}, StarCase{"Fifth", {4}, true, true},
                    StarCase{"Fourth", {3}, true, true}, StarCase{"Third", {2}, true, false},
                    StarCase{"First", {0}, true, false}, StarCase{"FourthThenSecond", {3, 1}, true, false},
                    StarCase{"SecondThenFifth", {1, 4}, true, true}, StarCase{"LaterWithFive", {4}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RatePopupTest, StarsUpToTheChosenOneAreLit) {
    RatePopup& popup = open();
    auto lit = [&] {
        std::vector<bool> out;
        for (auto& star : popup.stars) out.push_back(shown(star) == popup.starOn.get());
        return out;
    };
    // lit() compares sprites by pointer, so with one sprite in both roles every star would pass as
    // lit.
    ASSERT_TRUE(popup.starOn && popup.starOff && popup.starOn != popup.starOff);
    EXPECT_THAT(lit(), ElementsAre(true, true, true, true, true));
    popup.stars[1]->click();
    EXPECT_THAT(lit(), ElementsAre(true, true, false, false, false));
    // lit() can tell merely that a star does not show starOn; this proves that it shows starOff.
    EXPECT_EQ(shown(popup.stars[4]), popup.starOff.get());
    popup.stars[3]->click();
    EXPECT_THAT(lit(), ElementsAre(true, true, true, true, false));
}

TEST_F(RatePopupTest, TheBackKeyClosesItLikeLater) {
    RatePopup& popup = open();
    popup.getComponent<BackObj>()->DoOff();
    frames(2);
    EXPECT_FALSE(held);
    EXPECT_TRUE(app->openedUrls().empty());
    EXPECT_FALSE(DataManager::rate());
}

TEST_F(RatePopupTest, ItsShowingAndClosingAreTraced) {
    // Modal over the level: a script that plays on must see it come and go.
    auto trace = std::make_shared<engine::Trace>();
    // Installed before open(), or the show event would be missed, and removed after the closing
    // frame so that the hide is recorded and later tests are not traced.
    engine::installTrace(trace);
    RatePopup& popup = open();
    popup.Later();
    frames(1);
    engine::installTrace(nullptr);
    std::vector<std::string> seen;
    for (const auto& e : trace->events())
        if (e.value("kind", "") == "popup") seen.push_back(e.value("name", "") + " " + e.value("action", ""));
    EXPECT_THAT(seen, ElementsAre("RatePopup show", "RatePopup hide"));
}

}  // namespace
