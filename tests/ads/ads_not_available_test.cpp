// The ad notices: the ads-not-available notice and its auto-hide, the loading
// overlay, and the no-internet overlay with its message on each change.

#include "ads/ads_not_available.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/internet_not_available.h"
#include "ads/loading_ads_canvas.h"
#include "core/game_messages.h"
#include "core/game_utils.h"

namespace {

// Creates the notice under test on an object of its own; the engine owns it and tests hold a
// reference.
class NoticesTest : public ads_testing::AdsTest {
protected:
    template <class T>
    T& notice(const std::string& prefab = "UI/Notice") {
        auto* n = engine.createObject("Notices").template addComponent<T>();
        n->prefab = prefab;
        return *n;
    }
    // False both for an overlay not made yet and for one that is hidden.
    static bool up(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeSelf(); }
};

// The second show comes at 0.6 s. The notice is still up 0.95 s after that and gone at 1.05 s, so
// the wait is about one second from the latest show.
TEST_F(NoticesTest, ASecondShowRestartsTheWait) {
    AdsNotAvailable& n = notice<AdsNotAvailable>();
    n.Show();
    EXPECT_TRUE(up(n.obj));
    runSeconds(0.6);
    n.Show();
    runSeconds(0.95);  // 1.55 s after the first: still up
    EXPECT_TRUE(up(n.obj));
    runSeconds(0.1);
    EXPECT_FALSE(up(n.obj));
    // Made once, kept as a child of its singleton.
    engine::GameObject* made = n.obj.get();
    n.Show();
    EXPECT_EQ(n.obj.get(), made);
    EXPECT_EQ(made->parent(), &n.gameObject());
}

// With the time scale at 0 scaled time stands still, so the notice can only go away if its wait
// runs on unscaled time.
TEST_F(NoticesTest, TheNoticeKeepsGoingWhileThePlayIsPaused) {
    AdsNotAvailable& n = notice<AdsNotAvailable>();
    engine.time().setTimeScale(0);
    n.Show();
    runSeconds(1.05);
    EXPECT_FALSE(up(n.obj));
}

// Tries an empty path and a path with no asset. Hiding must cope with an overlay that was never
// made.
TEST_F(NoticesTest, WithoutATemplateTheOverlaysStayAbsent) {
    AdsNotAvailable& a = notice<AdsNotAvailable>("");
    LoadingAdsCanvas& b = notice<LoadingAdsCanvas>("UI/Missing");
    a.Show();
    a.Hide();
    b.ShowLoading();
    b.ShowLoading();
    b.HideLoading();
    EXPECT_FALSE(a.obj);
    EXPECT_FALSE(b.obj);
    // The overlay that cannot be made is reported once, with the path.
    std::vector<std::string> errors;
    // Two ShowLoading() calls fail, yet one error line is expected, so the failure must not be
    // reported on each attempt.
    for (auto& [level, text] : logs)
        if (level == engine::LogLevel::Error) errors.push_back(text);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](auto& t) { return t == "LoadingAdsCanvas: no overlay could be made from UI/Missing"; }),
              1)
        << testing::PrintToString(errors);
}

TEST_F(NoticesTest, TheLoadingOverlayShowsAndHides) {
    LoadingAdsCanvas& n = notice<LoadingAdsCanvas>();
    // Hiding before the first show must not create the overlay.
    n.HideLoading();
    EXPECT_FALSE(n.obj);
    n.ShowLoading();
    EXPECT_TRUE(up(n.obj));
    n.HideLoading();
    EXPECT_FALSE(up(n.obj));
}

// Three shows in a row give one false, two hides give one true. The list is checked right after
// the hides with no frame between, so messages must arrive during the call.
TEST_F(NoticesTest, TheNoInternetOverlayTellsTheBusOnlyWhenItChanges) {
    InternetNotAvailable& n = notice<InternetNotAvailable>();
    std::vector<bool> messages;
    GameUtils::AddHandler<GameMessages::InternetMessage>(Delegate<GameMessages::InternetMessage>::keyed(
        this, [&](const GameMessages::InternetMessage& m) { messages.push_back(m.isConnected); }));
    n.HideLoading();  // never shown: nothing to say
    for (int second = 0; second < 3; ++second) {
        n.ShowLoading();
        runSeconds(1);
    }
    EXPECT_EQ(messages, (std::vector<bool>{false}));
    n.HideLoading();
    n.HideLoading();
    EXPECT_EQ(messages, (std::vector<bool>{false, true}));
}

}  // namespace
