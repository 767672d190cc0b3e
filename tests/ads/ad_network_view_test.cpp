// What the player sees of the simulated network: a titled test ad with its
// placement and countdown while one is on screen, closed by its button or the
// back key, and the banner strip while a banner is loaded.

#include "ads/ad_network_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ads_fixture.h"
#include "core/back_obj.h"
#include "core/base_scene.h"
#include "platform/services/ad_network.h"

namespace {

using Tovani::Ads::AdNetworkView;

// Starts each test with a running network, a view attached to it and one interstitial already
// loaded.
class AdNetworkViewTest : public ads_testing::AdsTest {
protected:
    AdNetworkViewTest() {
        // The network is installed before the view is added, so the service is in place when the
        // view is created. The second at the end gives the interstitial time to load.
        services::installAdNetwork(engine, network);
        view = engine.createObject("Ads").addComponent<AdNetworkView>();
        network->start("key");
        network->loadInterstitial();
        runSeconds(1);
    }
    // The back stack is static and would carry entries into the next test. This body runs before
    // the base destructor quits the engine.
    ~AdNetworkViewTest() override { BaseScene::backObjs.clear(); }

    // A hidden panel counts as none, so nullptr covers both an ad that was closed and one that
    // never came up.
    engine::GameObject* panel() const {
        engine::GameObject* p = view->gameObject().findChild("Test Ad(Clone)");
        return p && p->activeSelf() ? p : nullptr;
    }
    // Needs an ad on screen, since panel() is not checked here; the tests assert it first.
    std::string text(const char* child) const {
        return panel()->findChild(child)->getComponent<engine::Text>()->text();
    }

    std::shared_ptr<services::AdNetwork> network = std::make_shared<services::AdNetwork>();
    AdNetworkView* view = nullptr;
};

// The name becomes the suffix of the test's name, where hyphens are not allowed, so it is kept
// apart from the title. The placement is the whole expected line, prefix included.
struct ShownCase {
    const char* name;
    services::AdFormat format;
    const char* title;
    const char* placement;
};

class ShownTest : public AdNetworkViewTest, public testing::WithParamInterface<ShownCase> {};

TEST_P(ShownTest, TheAdOnScreenIsTitledByItsKindAndCountsDown) {
    std::shared_ptr<services::AppOpenAd> appOpen;
    switch (GetParam().format) {
        case services::AdFormat::Interstitial:
            network->showInterstitial("Show_Success");
            break;
        case services::AdFormat::Rewarded:
            network->showRewardedVideo("Skip_Level");
            break;
        default:
            // The ad is kept outside the callback so that it can be shown once loading is done.
            network->loadAppOpenAd("tier-1", [&](auto ad, auto) { appOpen = ad; });
            runSeconds(1);
            ASSERT_TRUE(appOpen);
            appOpen->show();
            break;
    }
    engine.tick();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(text("Title"), GetParam().title);
    EXPECT_EQ(text("Placement"), GetParam().placement);
    // A search limited to position 0 is a prefix test, so text after the seconds does not matter.
    EXPECT_EQ(text("Countdown").rfind("Ends in 5 s", 0), 0u) << text("Countdown");
    // Two seconds on, 5 − 2 leaves 3.
    runSeconds(2);
    EXPECT_EQ(text("Countdown").rfind("Ends in 3 s", 0), 0u) << text("Countdown");
    panel()->findChild("Close Ad")->getComponent<engine::Button>()->click();
    engine.tick();
    EXPECT_FALSE(network->onScreen());
    EXPECT_EQ(panel(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ShownTest,
    testing::Values(ShownCase{"Interstitial", services::AdFormat::Interstitial,
                              "Test ad: interstitial", "Placement: Show_Success"},
                    ShownCase{"Rewarded", services::AdFormat::Rewarded, "Test ad: rewarded video",
                              "Placement: Skip_Level"},
                    ShownCase{"AppOpen", services::AdFormat::AppOpen, "Test ad: app-open",
                              "Ad unit: tier-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers closing from the view's side by the back key, then from the network's side.
TEST_F(AdNetworkViewTest, TheBackKeyClosesTheAdAndAnAdThatClosesTakesItsPanelAway) {
    network->showInterstitial("Show_Success");
    engine.tick();
    ASSERT_NE(panel(), nullptr);
    // The back key closes the panel on top of the back stack.
    ASSERT_FALSE(BaseScene::backObjs.empty());
    ASSERT_NE(BaseScene::backObjs.back().get(), nullptr);
    BaseScene::backObjs.back()->DoOff();
    engine.tick();
    EXPECT_FALSE(network->onScreen());
    EXPECT_EQ(panel(), nullptr);

    // The first interstitial has been used, so another is loaded before the next show.
    network->loadInterstitial();
    runSeconds(1);
    network->showInterstitial("Hide Setting");
    engine.tick();
    ASSERT_NE(panel(), nullptr);
    // No panel code starts this close, so the view has to notice it and also take its entry off
    // the back stack.
    network->closeAd();  // as a script step would
    engine.tick();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(BaseScene::backObjs.empty());
}

TEST_F(AdNetworkViewTest, TheBannerStripIsUpWhileABannerIsLoaded) {
    engine::GameObject* strip = view->gameObject().findChild("Test Banner(Clone)");
    EXPECT_EQ(strip, nullptr);  // made when first needed
    network->loadBanner(true);
    runSeconds(1);
    // Searched for again, because the strip did not exist at the first look.
    strip = view->gameObject().findChild("Test Banner(Clone)");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeSelf());
    network->destroyBanner();
    engine.tick();
    // The strip is hidden and not destroyed, which is why the pointer can still be asked.
    EXPECT_FALSE(strip->activeSelf());
}

}  // namespace
