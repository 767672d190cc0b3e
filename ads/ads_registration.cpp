/*
 * Connects the ads code to the rest of the program in two steps. It first fills static hooks that
 * other classes call later, choosing by the adNetwork setting whether mediation and app-open ads
 * take part in this run; then it registers enums, records and components under the text names that
 * asset files use. The app-open and consent hooks look up their manager when called, so it need
 * not exist while this runs. The name strings are tied to the assets: a C++ member can be renamed
 * freely, but its string cannot.
 */
#include "ads/ads_registration.h"

#include "ads/ad_network_view.h"
#include "ads/ad_settings.h"
#include "ads/ads_not_available.h"
#include "ads/advertisements.h"
#include "ads/app_open_ad_manager.h"
#include "ads/app_tracking_transparency.h"
#include "ads/check_connection.h"
#include "ads/custom_app_open_ads.h"
#include "ads/custom_mediation_ads.h"
#include "ads/internet_not_available.h"
#include "ads/load_open_ads_after_load_flash_screen.h"
#include "ads/loading_ads_canvas.h"
#include "ads/plugin_manager.h"
#include "ads/sdk_auto_initializer.h"
#include "ads/stand_in_ads.h"
#include "core/scene_auto_load.h"
#include "ui/consent_dialog.h"
#include "platform/engine/assets/registry.h"

using namespace Tovani::Ads;

void registerAdsComponents(engine::ComponentRegistry& r) {
    // The SDK start-up attaches the mediation provider through the facade,
    // and starts the app-open ads. Both run over the simulated ad network: a
    // run with the network off (headless, unless its settings switch it on)
    // has neither, only the stand-in its settings may ask for. The run's
    // settings are read before anything is registered, so this is decided
    // once, here.
    if (adNetworkSetting()) {
        useCustomMediationAds();
        // Instance() is asked when the start-up step runs and may give null, in which case no
        // app-open ads start.
        Tovani::SdkAutoInitializer::startAppOpenAds = [] {
            if (AppOpenAdManager* manager = AppOpenAdManager::Instance()) manager->Initialize();
        };
    } else {
        // Emptied rather than left alone, because the hook is static and would keep a provider
        // from an earlier registration in the same process. With it empty,
        // Advertisements::ContinueInitialization() logs a warning and attaches nothing for the
        // mediation types.
        Advertisements::mediationProvider = nullptr;
        // A logging function instead of an empty hook, so the start-up step has something to call
        // and the log tells why no app-open ad comes.
        Tovani::SdkAutoInitializer::startAppOpenAds = [] {
            engine::log("SdkAutoInitializer: no app-open ads without the ad network");
        };
    }
    // The consent dialog, while up, keeps an app-open ad from showing when the
    // game comes back.
    ConsentDialog::resumeFromAds = [](bool up) {
        if (AppOpenAdManager* manager = AppOpenAdManager::Instance()) manager->ResumeFromAds = up;
    };
    // Enums come before the records that use them, and records before the components that hold
    // them.
    r.registerEnum<BannerPosition>("BannerPosition",
                                   {{"TOP", BannerPosition::TOP}, {"BOTTOM", BannerPosition::BOTTOM}});
    r.registerEnum<BannerType>("BannerType", {{"Banner", BannerType::Banner},
                                              {"SmartBanner", BannerType::SmartBanner},
                                              {"Adaptive", BannerType::Adaptive}});
    r.registerEnum<SupportedAdvertisers>("SupportedAdvertisers",
                                         {{"None", SupportedAdvertisers::None},
                                          {"NetworkA", SupportedAdvertisers::NetworkA},
                                          {"NetworkB", SupportedAdvertisers::NetworkB},
                                          {"Mediation", SupportedAdvertisers::Mediation}});
    r.registerEnum<SupportedPlatforms>("SupportedPlatforms",
                                       {{"Android", SupportedPlatforms::Android},
                                        {"IOS", SupportedPlatforms::IOS},
                                        {"Windows", SupportedPlatforms::Windows}});
    r.registerRecord<AdvertiserSettings>("AdvertiserSettings")
        .field("platform", &AdvertiserSettings::platform)
        .field("appId", &AdvertiserSettings::appId)
        .field("idBanner", &AdvertiserSettings::idBanner)
        .field("idInterstitial", &AdvertiserSettings::idInterstitial)
        .field("idRewarded", &AdvertiserSettings::idRewarded);
    // An entry pairs a kind with its list of settings. ContinueInitialization() takes the first
    // entry of kind Mediation and hands over its whole list, so the facade itself does not choose
    // among platforms.
    r.registerRecord<Advertiser>("Advertiser")
        .field("advertiser", &Advertiser::advertiser)
        .field("advertiserSettings", &Advertiser::advertiserSettings);

    // Only the scene's choices are fields. Running state, such as initialized, hideBanners and the
    // provider in use, is not offered to assets. The enableAds given here still gives way to the
    // run setting in awake().
    r.add<Advertisements>("Advertisements")
        .field("enableAds", &Advertisements::enableAds)
        .field("isTestAds", &Advertisements::isTestAds)
        .field("enableConsentFlow", &Advertisements::enableConsentFlow)
        .field("enableDebugger", &Advertisements::enableDebugger)
        .field("typeAdvertiser", &Advertisements::typeAdvertiser)
        .field("advertisers", &Advertisements::advertisers)
        .op("Initialize", &Advertisements::Initialize)
        .op("ShowBannerIfAvailable", &Advertisements::ShowBannerIfAvailable)
        .op("HideBanner", &Advertisements::HideBanner);
    r.registerRecord<AppOpenAdvertiserSettings>("AppOpenAdvertiserSettings")
        .field("platform", &AppOpenAdvertiserSettings::platform)
        .field("appId", &AppOpenAdvertiserSettings::appId)
        .field("ID_TIER_1", &AppOpenAdvertiserSettings::ID_TIER_1)
        .field("ID_TIER_2", &AppOpenAdvertiserSettings::ID_TIER_2)
        .field("ID_TIER_3", &AppOpenAdvertiserSettings::ID_TIER_3);
    r.add<CustomMediationAds>("CustomMediationAds").field("enableDebugger", &CustomMediationAds::enableDebugger);
    // The paths are read when a panel is made, so a later change has no effect on a panel that
    // exists.
    r.add<AdNetworkView>("AdNetworkView")
        .field("fullScreenPanel", &AdNetworkView::fullScreenPanel)
        .field("bannerPanel", &AdNetworkView::bannerPanel);
    r.add<AppOpenAdManager>("AppOpenAdManager")
        .field("enableAds", &AppOpenAdManager::enableAds)
        .field("isTestAds", &AppOpenAdManager::isTestAds)
        .field("typeAdvertiser", &AppOpenAdManager::typeAdvertiser)
        .field("appOpenAdvertiserSettings", &AppOpenAdManager::appOpenAdvertiserSettings)
        .op("Initialize", &AppOpenAdManager::Initialize)
        .op("LoadAOAIfNotAvailable", &AppOpenAdManager::LoadAOAIfNotAvailable);
    r.add<CustomAppOpenAds>("CustomAppOpenAds");
    r.add<LoadOpenAdsAfterLoadFlashScreen>("LoadOpenAdsAfterLoadFlashScreen")
        .ref("sceneAutoLoad", &LoadOpenAdsAfterLoadFlashScreen::sceneAutoLoad)
        .op("SkipFlashScreen", &LoadOpenAdsAfterLoadFlashScreen::SkipFlashScreen);
    r.add<StandInAds>("StandInAds")
        .field("rewardedPanel", &StandInAds::rewardedPanel)
        .field("interstitialPanel", &StandInAds::interstitialPanel);

    // timeDuration is read at each Show(), so a new value applies from the next showing; timer and
    // obj are left out as running state.
    r.add<AdsNotAvailable>("AdsNotAvailable")
        .field("prefab", &AdsNotAvailable::prefab)
        .field("timeDuration", &AdsNotAvailable::timeDuration)
        .op("Show", &AdsNotAvailable::Show)
        .op("Hide", &AdsNotAvailable::Hide);
    r.add<LoadingAdsCanvas>("LoadingAdsCanvas")
        .field("prefab", &LoadingAdsCanvas::prefab)
        .op("ShowLoading", &LoadingAdsCanvas::ShowLoading)
        .op("HideLoading", &LoadingAdsCanvas::HideLoading);
    r.add<InternetNotAvailable>("InternetNotAvailable")
        .field("prefab", &InternetNotAvailable::prefab)
        .op("ShowLoading", &InternetNotAvailable::ShowLoading)
        .op("HideLoading", &InternetNotAvailable::HideLoading);
    // The startAppOpenAds hook set above is static and not among these fields, so asset files
    // cannot change what the app-open step runs.
    r.add<Tovani::SdkAutoInitializer>("SdkAutoInitializer")
        .field("initAppTrackingTransparency", &Tovani::SdkAutoInitializer::initAppTrackingTransparency)
        .field("initAppOpenAd", &Tovani::SdkAutoInitializer::initAppOpenAd)
        .field("initAdvertisement", &Tovani::SdkAutoInitializer::initAdvertisement)
        .field("initCloudServices", &Tovani::SdkAutoInitializer::initCloudServices)
        .field("initNotification", &Tovani::SdkAutoInitializer::initNotification)
        .field("initAnalytics", &Tovani::SdkAutoInitializer::initAnalytics);
    // Registered without its namespaces, so assets name it by class alone.
    r.add<Tovani::ATT::AppTrackingTransparency>("AppTrackingTransparency")
        .op("Initialize", &Tovani::ATT::AppTrackingTransparency::Initialize);
    r.add<PluginManager>("PluginManager");
    r.add<CheckConnection>("CheckConnection")
        .ref("button", &CheckConnection::button)
        .ref("load", &CheckConnection::load)
        .op("Check", &CheckConnection::Check);
}
