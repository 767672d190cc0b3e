// The shipped stacked rate dialog: the top two stars allow the store, each
// showing starts afresh, and once the player was sent to the store it never
// shows again, not even after a restart.

#include "ui/rate_game_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialog_assets_fixture.h"

using testing::ElementsAre;

namespace {

class RateGameDialogTest : public dialog_testing::DialogAssetsTest {
protected:
    // Throws instead of using an ASSERT macro, since those need a function returning void. Setup()
    // comes first because it delivers the dialog that OpenRateGame() then shows.
    RateGameDialog& open() {
        RateGameDialog* dialog = RateGameDialog::Setup();
        if (!dialog) throw std::runtime_error("UI/RateGameDialog holds no RateGameDialog");
        dialogs->OpenRateGame();
        frames(1);  // starts
        return *dialog;
    }
    // One entry per star, true where the sprite shown is the yellow one.
    std::vector<bool> yellow(RateGameDialog& d) {
        std::vector<bool> out;
        for (auto& star : d.starButton) out.push_back(shown(star) == d.yellowStar.get());
        return out;
    }
};

// The taps are star indexes from 0, so 4 is the fifth star, and they are clicked in order.
struct RateCase {
    const char* name;
    std::vector<int> taps;
    bool rate;  // RATE, else Maybe later
    bool toStore;
};

class RateGameDialogStarsTest : public RateGameDialogTest, public testing::WithParamInterface<RateCase> {};

TEST_P(RateGameDialogStarsTest, TheTopTwoStarsSendToTheStoreOnceAndForAll) {
    const RateCase& c = GetParam();
    RateGameDialog& dialog = open();
    // Stops here if a star is missing, because the taps below index the list directly.
    ASSERT_EQ(dialog.starButton.size(), 5u);
    for (int star : c.taps) dialog.starButton[static_cast<std::size_t>(star)]->click();
    (c.rate ? dialog.OnClickRate() : dialog.OnClickMaybeLater());
    EXPECT_FALSE(dialog.gameObject().activeSelf());
    if (c.toStore)
        EXPECT_THAT(app->openedUrls(), ElementsAre(links.storeLink));
    else
        EXPECT_TRUE(app->openedUrls().empty());
    EXPECT_EQ(storedInt(RateGameDialog::CAN_SHOW_RATE, 0), c.toStore ? 1 : 0);

    // The next launch offers it again only when the store was not opened.
    restart();
    // Fetched anew, as the dialog above belongs to the run before the restart.
    RateGameDialog* again = RateGameDialog::Setup();
    ASSERT_NE(again, nullptr);
    dialogs->OpenRateGame();
    EXPECT_EQ(again->gameObject().activeSelf(), !c.toStore);
    EXPECT_EQ(logged(engine::LogLevel::Log, "=== CanShowRate: false ==="), c.toStore ? 1 : 0);
}

// The last tap decides: the fifth star followed by the third does not open the store. Maybe later
// never does, whatever was tapped, and leaves the dialog free to return.
INSTANTIATE_TEST_SUITE_P(
    Stars, RateGameDialogStarsTest,
    testing::Values(RateCase{"UntouchedAllowsTheStore", {}, true, true}, RateCase{"Fifth", {4}, true, true},
                    RateCase{"Fourth", {3}, true, true}, RateCase{"Third", {2}, true, false},
                    RateCase{"First", {0}, true, false}, RateCase{"FifthThenThird", {4, 2}, true, false},
                    RateCase{"MaybeLater", {4}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateGameDialogTest, EachShowingStartsWithAllStarsYellowAndTheStoreAllowed) {
    RateGameDialog& dialog = open();
    // The two sprites have to differ, or yellow() could not tell the stars apart.
    ASSERT_TRUE(dialog.yellowStar && dialog.grayStar && dialog.yellowStar != dialog.grayStar);
    EXPECT_THAT(yellow(dialog), ElementsAre(true, true, true, true, true));
    // Index 1 is the second star, so two stars stay yellow. It also forbids the store, so the next
    // OnClickRate() only closes the dialog and it may be shown again in the same run.
    dialog.starButton[1]->click();
    EXPECT_THAT(yellow(dialog), ElementsAre(true, true, false, false, false));
    EXPECT_FALSE(dialog.canRateStore);
    dialog.OnClickRate();
    dialogs->OpenRateGame();
    EXPECT_THAT(yellow(dialog), ElementsAre(true, true, true, true, true));
    EXPECT_TRUE(dialog.canRateStore);
}

struct PackageCase {
    const char* packageName;
    const char* opened;  // "" : the storeLink setting
    bool error;
};

class RateGameDialogPackageTest : public RateGameDialogTest, public testing::WithParamInterface<PackageCase> {};

TEST_P(RateGameDialogPackageTest, ThePackageNameGivesTheStoreLinkOnlyWhenItIsOne) {
    dialogs->packageName = GetParam().packageName;
    RateGameDialog& dialog = open();
    dialog.OnClickRate();
    // Without an expected link of its own, the case falls back to the configured one.
    const std::string want = *GetParam().opened ? GetParam().opened : links.storeLink;
    EXPECT_THAT(app->openedUrls(), ElementsAre(want));
    int errors = 0;
    for (auto& [level, text] : logs) errors += level == engine::LogLevel::Error;
    EXPECT_EQ(errors, GetParam().error ? 1 : 0);
}

// A usable name has at least two parts joined by dots, none of them empty or starting with a
// digit, and no characters such as a space or "&", which would add a parameter to the link. A
// refused name logs one error and the configured link is opened instead; an unset name does the
// same without an error.
INSTANTIATE_TEST_SUITE_P(
    Packages, RateGameDialogPackageTest,
    testing::Values(PackageCase{"", "", false},
                    PackageCase{"com.example.brain_teaser",
                                "https://play.google.com/store/apps/details?id=com.example.brain_teaser", false},
                    PackageCase{"com.example&x=1", "", true}, PackageCase{"com..example", "", true},
                    PackageCase{"example", "", true}, PackageCase{"com.example game", "", true},
                    PackageCase{"1com.example", "", true}));

}  // namespace
