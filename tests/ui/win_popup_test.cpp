// The win popup: the text revealed over one second, the celebration cleared
// once, and Next live only once.

#include "ui/win_popup.h"

#include <gtest/gtest.h>

#include "ads/fake_ads.h"
#include "levelflow/level_loop_fixture.h"
#include "platform/engine/animation/skeleton_graphic.h"

namespace {

using levelflow_test::LevelLoopTest;

class WinPopupTest : public LevelLoopTest {
protected:
    std::string shown() const { return popups.win->titleWin->text(); }
};

struct RevealCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::string text;
};

class RevealTest : public WinPopupTest, public testing::WithParamInterface<RevealCase> {};

TEST_P(RevealTest, TheWinTextAppearsOverOneSecondWhateverItsLength) {
    const std::string& text = GetParam().text;
    // Old text on the label, to prove that the show clears it at once and not with the first
    // revealed character.
    popups.win->titleWin->setText("left over");
    UIManager::Instance()->Init(nullptr);
    UIManager::Instance()->ShowPopup<WinPopup>({text});
    EXPECT_EQ(shown(), "");
    // Halfway through, a text that is not empty must be partly visible: more than nothing, less
    // than the whole.
    runSeconds(0.5);
    if (!text.empty()) {
        EXPECT_GT(shown().size(), 0u);
        EXPECT_LT(shown().size(), text.size());
    }
    runSeconds(0.48);
    // An empty text looks the same finished or not, so that case only checks that the old text has
    // not come back.
    EXPECT_NE(shown(), text.empty() ? "left over" : text);  // still under way just before 1 s
    // 0.5 + 0.48 + 0.05 = 1.03 s, just past the end of the reveal.
    runSeconds(0.05);
    EXPECT_EQ(shown(), text);
}

// Lengths of 4, 145 and 0 characters, all held to the same second.
INSTANTIATE_TEST_SUITE_P(Texts, RevealTest,
                         testing::Values(RevealCase{"Short", "Yes!"},
                                         RevealCase{"Long", std::string(120, 'x') + " and a long tail of words"},
                                         RevealCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a partial "<b" on the label the first find succeeds and the second does not, so the
// comparison fails. With no tag, or a whole one, both agree.
TEST_F(WinPopupTest, RichTextTagsAreWrittenWhole) {
    UIManager::Instance()->Init(nullptr);
    UIManager::Instance()->ShowPopup<WinPopup>({std::string("<b>Great</b> job")});
    // Single steps, so that the texts in between are checked and not only the final one.
    for (int i = 0; i < 62; ++i) {
        run(1);
        const std::string t = shown();
        // Never a tag cut in half.
        EXPECT_EQ(t.find("<b") != std::string::npos, t.find("<b>") != std::string::npos) << t;
    }
    EXPECT_EQ(shown(), "<b>Great</b> job");
}

TEST_F(WinPopupTest, TheCelebrationGoesTheFirstTimeThePopupHides) {
    engine::GameObject& effect = engine.createChild(popups.win->gameObject(), "Celebration");
    popups.win->winAnimation.skeletonAnimation.reset(effect.addComponent<engine::SkeletonGraphic>());
    // Watches the effect's object, so the test sees the whole object go and not just its
    // component.
    engine::Ref<engine::GameObject> held(&effect);
    UIManager::Instance()->Init(nullptr);
    UIManager::Instance()->ShowPopup<WinPopup>({std::string("Yes")});
    popups.win->Hide();
    run(1);
    EXPECT_FALSE(held);
    // The second round runs with the celebration already destroyed, and the hide must still end
    // with the popup inactive.
    UIManager::Instance()->ShowPopup<WinPopup>({std::string("Again")});
    popups.win->Hide();  // nothing left to clear
    EXPECT_FALSE(popups.win->gameObject().activeSelf());
}

TEST_F(WinPopupTest, NextPressedTwiceLoadsOneLevelAndAsksForOneInterstitial) {
    ads_testing::FakeAds* provider = nullptr;
    ads_testing::makeFacade(engine, true, &provider);
    configure("2, 3, 9");
    LevelManager& m = startLoop();
    m.CurrentLevel->CompleteLevel();
    // Longer than the one-second reveal, so the win text is complete when Next is pressed.
    runSeconds(1.1);
    popups.win->BtnNext();
    popups.win->BtnNext();
    // One key comes from the level started by the loop and one from the level that Next loads.
    ASSERT_TRUE(runUntil([&] { return levelKeys("started").size() == 2; }));
    // Gives a second press time to show an effect, if it had one, before the counts are taken.
    runSeconds(1);
    EXPECT_EQ(provider->interstitials, (std::vector<std::string>{"Show_Success"}));
    EXPECT_EQ(popupEvents("TransitionPopup", "show"), 1);
    EXPECT_EQ(m.TotalPlay, 1);
    EXPECT_EQ(count("Show Success"), 0);  // the ad is still up: the level did not wait for it
    provider->closeInterstitial();
    // The message comes only when the ad is closed, and once despite two presses.
    EXPECT_EQ(count("Show Success"), 1);
}

}  // namespace
