#include "ads/ads_registration.h"

#include "ads/advertisements.h"
#include "ads/app_tracking_transparency.h"
#include "ads/plugin_manager.h"
#include "ads/sdk_auto_initializer.h"
#include "ads/ads_not_available.h"
#include "ads/check_connection.h"
#include "ads/internet_not_available.h"
#include "ads/loading_ads_canvas.h"
#include "ads/stand_in_ads.h"
#include "platform/engine/assets/registry.h"

using namespace Tovani::Ads;

void registerAdsComponents(engine::ComponentRegistry& r) {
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
    r.registerRecord<Advertiser>("Advertiser")
        .field("advertiser", &Advertiser::advertiser)
        .field("advertiserSettings", &Advertiser::advertiserSettings);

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
    r.add<StandInAds>("StandInAds")
        .field("rewardedPanel", &StandInAds::rewardedPanel)
        .field("interstitialPanel", &StandInAds::interstitialPanel);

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
    r.add<Tovani::SdkAutoInitializer>("SdkAutoInitializer")
        .field("initAppTrackingTransparency", &Tovani::SdkAutoInitializer::initAppTrackingTransparency)
        .field("initAppOpenAd", &Tovani::SdkAutoInitializer::initAppOpenAd)
        .field("initAdvertisement", &Tovani::SdkAutoInitializer::initAdvertisement)
        .field("initCloudServices", &Tovani::SdkAutoInitializer::initCloudServices)
        .field("initNotification", &Tovani::SdkAutoInitializer::initNotification)
        .field("initAnalytics", &Tovani::SdkAutoInitializer::initAnalytics);
    r.add<Tovani::ATT::AppTrackingTransparency>("AppTrackingTransparency")
        .op("Initialize", &Tovani::ATT::AppTrackingTransparency::Initialize);
    r.add<PluginManager>("PluginManager");
    r.add<CheckConnection>("CheckConnection")
        .ref("button", &CheckConnection::button)
        .ref("load", &CheckConnection::load)
        .op("Check", &CheckConnection::Check);
}
