// The ads facade: ads switched off, no provider, a provider that shows or has
// nothing, the banner and its retry, the one-time initialisation, the consent
// flag and the run setting that overrides the scene's switch.

#include "ads/advertisements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ad_settings.h"
#include "ads/ads_fixture.h"
#include "ads/ads_not_available.h"
#include "ads/fake_ads.h"
#include "core/banner_ads.h"
#include "platform/engine/prefs/settings.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using ads_testing::FakeAds;
using Tovani::Ads::Advertisements;
using Tovani::Ads::BannerPosition;
using Tovani::Ads::BannerType;

// Holds a facade's surroundings and what its callbacks report. Call facade() first: it sets
// notice, and provider too when one is asked for.
class AdvertisementsTest : public ads_testing::AdsTest {
protected:
    // A facade whose object also carries the ads-not-available notice.
    Advertisements& facade(bool enableAds, bool withProvider) {
        Advertisements& ads = ads_testing::makeFacade(engine, enableAds, withProvider ? &provider : nullptr);
        notice = ads.gameObject().addComponent<AdsNotAvailable>();
        notice->prefab = "UI/Notice";
        return ads;
    }
    bool noticeShown() const { return notice->obj && notice->obj->activeSelf(); }
    // Returns the parameter from the first event of that name that carries it, so a later event's
    // value is not reached. The value must be a string; a missing one gives an empty string.
    std::string param(const std::string& event, const std::string& name) const {
        for (const auto& r : recorder->records)
            if (r.name == event)
                for (const auto& p : r.parameters)
                    if (p.name == name) return std::get<std::string>(p.value);
        return "";
    }

    FakeAds* provider = nullptr;
    AdsNotAvailable* notice = nullptr;
    // Keeps each answer, so a reward callback that never ran (empty) differs from one that was
    // refused (false).
    std::vector<bool> rewards;
    int closes = 0;
};

// The return value and the reward are separate: false says that no video was shown, while the
// callback still gets true and the player is not held up.
TEST_F(AdvertisementsTest, WithAdsOffEveryRequestIsAnsweredAtOnceAndNothingIsSent) {
    Advertisements& ads = facade(false, true);
    EXPECT_FALSE(ads.ShowRewardedVideo([&](bool r) { rewards.push_back(r); }, "Click Show Hint"));
    ads.ShowInterstitial([&] { ++closes; }, "Show_Success", true);
    EXPECT_THAT(rewards, ElementsAre(true));
    EXPECT_EQ(closes, 1);
    EXPECT_THAT(provider->rewarded, IsEmpty());
    EXPECT_THAT(provider->interstitials, IsEmpty());
    EXPECT_THAT(analyticsEvents(), IsEmpty());
    // The impression counter stays untouched, as no ad was seen.
    EXPECT_EQ(prefs->getInt("impdau_reward_passed", 0), 0);
    // The requests are still in the trace, as they always were.
    auto requests = traced("ad");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["action"], "rewarded");
    EXPECT_EQ(requests[0]["placement"], "Click Show Hint");
    EXPECT_EQ(requests[1]["action"], "interstitial");
    EXPECT_FALSE(noticeShown());
}

// Unlike ads switched off, a missing provider leaves the reward callback uncalled. The
// interstitial's close callback still runs, so a flow waiting for it goes on.
TEST_F(AdvertisementsTest, WithoutAProviderTheNoticeShowsAndNothingIsGranted) {
    Advertisements& ads = facade(true, false);
    EXPECT_FALSE(ads.ShowRewardedVideo([&](bool r) { rewards.push_back(r); }, "Skip_Level"));
    ads.ShowInterstitial([&] { ++closes; }, "Show_Success", true);
    EXPECT_THAT(rewards, IsEmpty());
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(closes, 1);
    EXPECT_THAT(analyticsEvents(), IsEmpty());
    ads.ShowBannerIfAvailable();
    EXPECT_EQ(logged("No Banners Available"), 1);
    EXPECT_FALSE(ads.IsBannerOnScreen());
    EXPECT_FALSE(ads.IsRewardVideoAvailable());
    EXPECT_EQ(ads.GetRewardedVideoAdvertiser(), nullptr);
}

// The request event is sent first and the impression event after it. The reward waits for the
// provider's result, although the call has already returned true.
TEST_F(AdvertisementsTest, AShownVideoIsReportedAndGrantsOnlyWhenTheProviderSays) {
    Advertisements& ads = facade(true, true);
    EXPECT_TRUE(ads.ShowRewardedVideo([&](bool r) { rewards.push_back(r); }, "Click Show Hint"));
    EXPECT_EQ(logged("Rewarded video loaded from FakeAds"), 1);
    EXPECT_THAT(provider->rewarded, ElementsAre("Click Show Hint"));
    EXPECT_THAT(rewards, IsEmpty());
    provider->finishVideo(true);
    EXPECT_THAT(rewards, ElementsAre(true));
    EXPECT_THAT(analyticsEvents(), ElementsAre("show_rewarded_ads", "impdau_reward_passed"));
    EXPECT_EQ(param("show_rewarded_ads", "has_ads"), "Yes");
    EXPECT_EQ(param("show_rewarded_ads", "placement"), "Click Show Hint");
    EXPECT_EQ(prefs->getInt("impdau_reward_passed", 0), 1);

    // A provider with nothing to show: reported as such, no impression, no reward.
    provider->available = false;
    // Only the request event is added. The counter stays at 1 and the callback is not called at
    // all, not even with false.
    EXPECT_FALSE(ads.ShowRewardedVideo([&](bool r) { rewards.push_back(r); }, "Skip_Level"));
    EXPECT_THAT(analyticsEvents(), ElementsAre("show_rewarded_ads", "impdau_reward_passed", "show_rewarded_ads"));
    EXPECT_EQ(prefs->getInt("impdau_reward_passed", 0), 1);
    EXPECT_EQ(rewards.size(), 1u);
}

// The close callback is what lets the caller continue, so it must come after an ad and also when
// there is none.
TEST_F(AdvertisementsTest, AnInterstitialIsReportedAndItsCloseAlwaysComes) {
    Advertisements& ads = facade(true, true);
    ads.ShowInterstitial([&] { ++closes; }, "Show_Success", true);
    EXPECT_EQ(closes, 0);  // while the ad is up
    provider->closeInterstitial();
    EXPECT_EQ(closes, 1);
    provider->available = false;
    ads.ShowInterstitial([&] { ++closes; }, "Hide Setting", true);
    // This close comes without closeInterstitial(), straight from the request that had nothing to
    // show.
    EXPECT_EQ(closes, 2);
    EXPECT_THAT(analyticsEvents(),
                ElementsAre("show_interstitial_ads", "impdau_inter_passed", "show_interstitial_ads"));
    EXPECT_EQ(prefs->getInt("impdau_inter_passed", 0), 1);
    // The line is logged for both requests, including the one with no ad available.
    EXPECT_EQ(logged("Interstitial loaded from FakeAds"), 2);
}

// The provider's banner count follows the retries: 1 for the request, 2 after the failure. Success
// and a repeated request leave it at 2.
TEST_F(AdvertisementsTest, AFailedBannerIsRetriedUntilBannersAreHidden) {
    Advertisements& ads = facade(true, true);
    ads.ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner);
    EXPECT_EQ(provider->banners, 1);
    provider->bannerResult(false, BannerPosition::BOTTOM, BannerType::SmartBanner);
    EXPECT_EQ(logged("Banner failed to load -> trying another advertiser"), 1);
    EXPECT_EQ(provider->banners, 2);
    provider->bannerResult(true, BannerPosition::BOTTOM, BannerType::SmartBanner);
    EXPECT_TRUE(ads.IsBannerOnScreen());
    EXPECT_EQ(logged("Banner is on screen"), 1);
    ads.ShowBannerIfAvailable();  // one is up already
    EXPECT_EQ(provider->banners, 2);

    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerOnScreen());
    EXPECT_EQ(provider->bannerHides, 1);
    // A failure that arrives after HideBanner() must end the retries; otherwise a banner could
    // return after being hidden.
    provider->bannerResult(false, BannerPosition::BOTTOM, BannerType::SmartBanner);
    EXPECT_EQ(logged("Stop Loading Banners"), 1);
    EXPECT_EQ(provider->banners, 2);
}

// bannerAds() leads to the facade while one exists, so its callers need not know the ads classes.
// Once the facade is destroyed it must fall back and not reach a dead object.
TEST_F(AdvertisementsTest, TheLoadingScreensReachTheBannerThroughTheFacade) {
    Advertisements& ads = facade(true, true);
    bannerAds().ShowBannerIfAvailable();
    EXPECT_EQ(provider->banners, 1);
    EXPECT_EQ(traced("ad").size(), 1u);
    engine.destroy(ads.gameObject());
    // The frame lets the destruction finish before bannerAds() is asked again.
    engine.tick();
    bannerAds().ShowBannerIfAvailable();  // the stand-in again
    EXPECT_FALSE(bannerAds().IsBannerOnScreen());
    // The request made without a facade is traced too, hence two.
    EXPECT_EQ(traced("ad").size(), 2u);
}

// Two entries and two Initialize() calls still lead to one provider: the hook is used for the
// mediation entry alone, and the second call attaches nothing more.
TEST_F(AdvertisementsTest, InitialisationRunsOnceAndAttachesTheMediationEntry) {
    Advertisements& ads = facade(true, false);
    ads.advertisers = {{nullptr, Tovani::Ads::SupportedAdvertisers::NetworkA, {}},
                       {nullptr, Tovani::Ads::SupportedAdvertisers::Mediation,
                        {{Tovani::Ads::SupportedPlatforms::Android, "app", "b", "i", "r"}}}};
    int made = 0;
    // The hook is static and captures the local counter by reference, so it must be cleared before
    // this test returns.
    Advertisements::mediationProvider = [&](Advertisements& a) -> engine::Component* {
        ++made;
        return a.gameObject().addComponent<FakeAds>();
    };
    ads.Initialize();
    ads.Initialize();
    Advertisements::mediationProvider = nullptr;
    // Logged on each call, even the one that does no further work.
    EXPECT_EQ(logged("Initialize Advertisements"), 2);
    EXPECT_EQ(made, 1);
    ASSERT_NE(ads.GetInterstitialAdvertiser(), nullptr);
    // The settings listed for the mediation entry must arrive with the chosen advertiser. The cast
    // below holds because the hook adds a FakeAds.
    EXPECT_EQ(ads.advertiser->advertiserSettings.at(0).appId, "app");
    EXPECT_EQ(static_cast<FakeAds*>(ads.selectedAdvertiser.get())->inits, 1);
}

// Having no provider still counts as initialised, while a facade with ads off is left
// uninitialised, so the flag does not prove that an advertiser exists.
TEST_F(AdvertisementsTest, WithoutAMediationProviderInTheBuildNothingIsAttached) {
    Advertisements& ads = facade(true, false);
    ads.Initialize();
    EXPECT_TRUE(ads.initialized);
    EXPECT_EQ(ads.GetBannerAdvertiser(), nullptr);
    Advertisements& off = ads_testing::makeFacade(engine, false);
    off.Initialize();
    EXPECT_FALSE(off.initialized);
}

// The stored number is the reverse of the question: 1 means do not ask again, and with nothing
// stored the question may be asked.
TEST_F(AdvertisementsTest, TheConsentQuestionMayBeAskedUntilAnAnswerIsStored) {
    int flushes = 0;
    // Adds 1 for a flush and 0 for other changes. Storing the answer must flush once, so that it
    // is written out at once.
    prefs->changed.subscribe([&](const engine::PrefsChange& c) { flushes += c.action == "flush"; });
    EXPECT_TRUE(Advertisements::CanShowConsent());
    Advertisements::SetCanShowConsent(false);
    EXPECT_EQ(prefs->getInt(Advertisements::CAN_SHOW_CONSENT, 0), 1);
    EXPECT_FALSE(Advertisements::CanShowConsent());
    EXPECT_EQ(flushes, 1);
    Advertisements::SetCanShowConsent(true);
    EXPECT_TRUE(Advertisements::CanShowConsent());
}

// The setting is put in place before the facade is created, because that is when it is taken over.
TEST_F(AdvertisementsTest, TheRunSettingSwitchesAdsOffWhateverTheSceneSays) {
    auto& settings = engine::Settings::global();
    declareAdSettings(settings);
    std::string error;
    ASSERT_TRUE(settings.set("enableAds", false, error)) << error;
    Advertisements& ads = facade(true, true);
    // These settings are shared by the whole process, so they are reset at once. The facade keeps
    // its switched-off state afterwards, which shows that it holds its own copy.
    settings.resetToDefaults();
    EXPECT_FALSE(ads.enableAds);
    EXPECT_FALSE(ads.ShowRewardedVideo([&](bool r) { rewards.push_back(r); }, "Skip_Level"));
    EXPECT_THAT(rewards, ElementsAre(true));
    // Left out of the settings, the scene's value stands.
    Advertisements& scene = ads_testing::makeFacade(engine, true);
    EXPECT_TRUE(scene.enableAds);
}

}  // namespace
