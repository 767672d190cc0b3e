// The stand-in provider: labelled panels where an ad network would show its
// ads, the game paused while they are up, the reward on closing, and the
// interstitial capping.

#include "ads/stand_in_ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/ads_not_available.h"
#include "ads/loading_ads_canvas.h"
#include "core/back_obj.h"
#include "core/base_scene.h"
#include "progress/remote_config_control.h"

namespace {

// Gives the provider and the loading overlay one shared object, under which the panels are looked
// up by name.
class StandInAdsTest : public ads_testing::AdsTest {
protected:
    StandInAdsTest() {
        engine::GameObject& o = engine.createObject("Ads");
        ads = o.addComponent<StandInAds>();
        loading = o.addComponent<LoadingAdsCanvas>();
        loading->prefab = "UI/Notice";
        ads->InitializeAds({}, false, false, false);
    }
    // The list is static and outlives the engine, so entries left by this test would reach the
    // next one.
    ~StandInAdsTest() override { BaseScene::backObjs.clear(); }

    // The panel on screen, or null.
    engine::GameObject* panel(const std::string& name) const {
        // A panel that exists but is switched off counts as absent, so a closed ad reads as null
        // whether it was hidden or removed.
        engine::GameObject* p = ads->gameObject().findChild(name);
        return p && p->activeSelf() ? p : nullptr;
    }
    std::string placement(const std::string& name) const {
        // Dereferences the panel without a check, so the ad has to be on screen; the same goes for
        // `close()`.
        return panel(name)->findChild("Placement")->getComponent<engine::Text>()->text();
    }
    void close(const std::string& name) {
        panel(name)->findChild("Close Ad")->getComponent<engine::Button>()->click();
        // One frame passes after the click, so callers see the state a tick after closing.
        engine.tick();
    }
    float timeScale() { return engine.time().timeScale(); }

    StandInAds* ads = nullptr;
    LoadingAdsCanvas* loading = nullptr;
};

TEST_F(StandInAdsTest, ARewardedPanelPausesThePlayAndClosingItEarnsTheReward) {
    std::vector<bool> rewards;
    EXPECT_TRUE(ads->ShowRewardVideo([&](bool r) { rewards.push_back(r); }, "Click Show Hint"));
    ASSERT_NE(panel("Rewarded Video"), nullptr);
    EXPECT_EQ(placement("Rewarded Video"), "Placement: Click Show Hint");
    EXPECT_EQ(timeScale(), 0);
    EXPECT_FALSE(ads->IsRewardVideoAvailable());  // one at a time
    auto* notice = ads->gameObject().addComponent<AdsNotAvailable>();
    notice->prefab = "UI/Notice";
    // The second request is refused while the first ad is up. It shows the notice and never calls
    // its callback, which is why `rewards` is empty here and holds a single true after the first
    // ad is closed.
    EXPECT_FALSE(ads->ShowRewardVideo([&](bool r) { rewards.push_back(r); }, "Skip_Level"));
    ASSERT_TRUE(notice->obj);
    EXPECT_TRUE(notice->obj->activeSelf());
    EXPECT_TRUE(rewards.empty());
    close("Rewarded Video");
    EXPECT_EQ(rewards, (std::vector<bool>{true}));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(panel("Rewarded Video"), nullptr);
    EXPECT_EQ(logged("StandInAds: the game is paused for the ad"), 1);
    EXPECT_EQ(logged("StandInAds: the game goes on"), 1);
}

TEST_F(StandInAdsTest, AnInterstitialComesHalfASecondAfterItsRequestUnderTheLoadingOverlay) {
    int closes = 0;
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++closes; }, "Show_Success", true));
    EXPECT_EQ(timeScale(), 0);  // paused from the request
    ASSERT_TRUE(loading->obj);
    EXPECT_TRUE(loading->obj->activeSelf());
    // 0.45 and then 0.55 seconds lie on either side of the half-second delay. The time scale is 0
    // during the wait, so the delay has to run on unscaled time or the ad would never come.
    runSeconds(0.45);
    EXPECT_EQ(panel("Interstitial"), nullptr);
    runSeconds(0.1);
    ASSERT_NE(panel("Interstitial"), nullptr);
    EXPECT_FALSE(loading->obj->activeSelf());
    // Showing the ad is not yet the end of the request: the caller hears of it only when the ad is
    // closed.
    EXPECT_EQ(closes, 0);
    // The back key closes it like its button.
    BaseScene::backObjs.back()->DoOff();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(StandInAdsTest, InsideTheCappingTimeNoInterstitialShowsAndTheCallerGoesOnAtOnce) {
    auto* remote = engine.createObject("Remote").addComponent<RemoteConfigControl>();
    remote->interstitialCappingTime = 30;
    // The capping time is read through this static instance, so the component alone would not be
    // enough.
    RemoteConfigControl::instance.reset(remote);
    int closes = 0;
    ads->ShowInterstitial([&] { ++closes; }, "Show_Success", true);
    // Longer than the half-second delay, so the panel is up when `close()` looks for it.
    runSeconds(0.6);
    close("Interstitial");
    // Ten seconds are well inside the capping time of 30.
    runSeconds(10);
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++closes; }, "Show_Success", true));
    // One call came from closing the first ad and one from the refused request, which goes on at
    // once and leaves the time scale at 1.
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(timeScale(), 1);
    // Together with the ten seconds above, 30.5 seconds have passed since the first ad closed,
    // just over the limit.
    runSeconds(20.5);
    EXPECT_TRUE(ads->IsInterstitialAvailable());
    // Emptied so that later tests do not meet this test's component or its capping time.
    RemoteConfigControl::instance.reset();
}

}  // namespace
