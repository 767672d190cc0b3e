// The shipped consent dialog: the clock stands still while it is up, each
// answer is stored at once with the question closed, and the next start reads
// the answer.

#include "ui/consent_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/advertisements.h"
#include "dialog_assets_fixture.h"

using testing::ElementsAre;

namespace {

class ConsentDialogTest : public dialog_testing::DialogAssetsTest {
protected:
    ConsentDialog& open() {
        ConsentDialog* dialog = ConsentDialog::Setup();
        // Throws because the function returns a reference: a fatal gtest assertion needs a void
        // function.
        if (!dialog) throw std::runtime_error("UI/ConsentDialog holds no ConsentDialog");
        dialogs->OpenConsentFlow();
        frames(1);  // starts: the buttons are wired
        return *dialog;
    }
};

// Pairs the button pressed with the number kept for it: 0 for no, 1 for yes. The value -1 stands
// for no answer yet.
struct AnswerCase {
    const char* name;
    bool yes;
    int stored;
};

class ConsentAnswerTest : public ConsentDialogTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswerTest, AnAnswerIsKeptAtOnceAndTheNextStartReadsItWithoutAsking) {
    EXPECT_EQ(ConsentDialog::AcceptConsent(), -1);
    EXPECT_TRUE(Tovani::Ads::Advertisements::CanShowConsent());
    std::vector<bool> resume;
    // Set before the dialog opens, so calls made during opening are recorded as well.
    ConsentDialog::resumeFromAds = [&](bool on) { resume.push_back(on); };
    ConsentDialog& dialog = open();
    EXPECT_EQ(eng->time().timeScale(), 0.0f);
    // Game time is compared over 30 frames, which shows that the zero time scale really holds the
    // clock and is not just a stored number.
    const double before = eng->time().time();
    frames(30);
    EXPECT_EQ(eng->time().time(), before) << "the game's clock stands still while the question is up";

    (GetParam().yes ? dialog.buttonYes : dialog.buttonNo)->click();
    EXPECT_FALSE(dialog.gameObject().activeSelf());
    EXPECT_EQ(eng->time().timeScale(), 1.0f);
    EXPECT_THAT(resume, ElementsAre(true, false));
    // The callback is static and refers to the local vector, so it must be cleared before this
    // test returns.
    ConsentDialog::resumeFromAds = nullptr;
    // On disk at once, as the next start reads it.
    EXPECT_EQ(storedInt(ConsentDialog::ACCEPT_CONSENT, -1), GetParam().stored);
    // A 1 under this key marks the question as closed: after the restart CanShowConsent() is
    // false.
    EXPECT_EQ(storedInt(Tovani::Ads::Advertisements::CAN_SHOW_CONSENT, 0), 1);

    // Destroys the engine together with the dialog, so the dialog reference must not be used from
    // here on.
    restart();
    EXPECT_EQ(ConsentDialog::AcceptConsent(), GetParam().stored);
    EXPECT_FALSE(Tovani::Ads::Advertisements::CanShowConsent());
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswerTest,
                         testing::Values(AnswerCase{"No", false, 0}, AnswerCase{"Yes", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentDialogTest, ThePrivacyPolicyOpensItsPageAndLeavesTheQuestionUp) {
    ConsentDialog& dialog = open();
    dialog.buttonPrivacyPolicy->click();
    EXPECT_THAT(app->openedUrls(), ElementsAre(links.privacyPolicyUrl));
    EXPECT_TRUE(dialog.gameObject().activeSelf());
    EXPECT_EQ(eng->time().timeScale(), 0.0f);
}

TEST_F(ConsentDialogTest, WithoutAPrivacyPolicyAddressNothingOpensAndTheLogSaysWhy) {
    // Replaces the links before the dialog opens, keeping the store link and leaving only the
    // policy address empty.
    eng->setService(std::make_shared<DialogLinks>(DialogLinks{links.storeLink, ""}));
    ConsentDialog& dialog = open();
    dialog.buttonPrivacyPolicy->click();
    EXPECT_TRUE(app->openedUrls().empty());
    EXPECT_EQ(logged(engine::LogLevel::Error,
                     "No privacy policy (setting \"privacyPolicyUrl\") to open: its address is not set"),
              1);
}

// Closed under the player without an answer (its scene went): the game does not stay frozen.
TEST_F(ConsentDialogTest, ADialogGoneWithoutAnAnswerRestartsTheClock) {
    ConsentDialog& dialog = open();
    dialog.Hide();
    EXPECT_EQ(eng->time().timeScale(), 1.0f);
    // Hiding is not an answer: the clock runs again, but the stored state still reads as not
    // answered.
    EXPECT_EQ(ConsentDialog::AcceptConsent(), -1);
}

// Gives the raw number in the store, the answer read from it, and whether the read logs a line. A
// stored 2 reads as -1 with one log entry; a stored -1 is already "not answered" and logs nothing.
struct StoredCase {
    int stored;
    int read;
    bool warned;
};

class ConsentStoredTest : public ConsentDialogTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(ConsentStoredTest, AStoredAnswerOutsideItsValuesReadsAsNotAnswered) {
    store->setInt(ConsentDialog::ACCEPT_CONSENT, GetParam().stored);
    // Drops what the set-up logged, so the count below covers the read alone.
    logs.clear();
    EXPECT_EQ(ConsentDialog::AcceptConsent(), GetParam().read);
    EXPECT_EQ(logs.size(), GetParam().warned ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, ConsentStoredTest,
                         testing::Values(StoredCase{-1, -1, false}, StoredCase{0, 0, false}, StoredCase{1, 1, false},
                                         StoredCase{2, -1, true}, StoredCase{-7, -1, true}));

}  // namespace
