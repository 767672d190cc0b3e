#include "ads/advertisements.h"

#include <memory>

#include "ads/ad_settings.h"
#include "ads/ads_not_available.h"
#include "ads/app_open_ad_manager.h"
#include "ads/stand_in_ads.h"
#include "analytics/analytics_manager.h"
#include "core/banner_ads.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/prefs/prefs.h"

namespace Tovani::Ads {
namespace {

// The loading screens' view of the banner, served by the facade.
class FacadeBanner final : public BannerAds {
public:
    explicit FacadeBanner(Advertisements* ads) : ads_(ads) {}
    void ShowBannerIfAvailable() override {
        engine::traceEvent("ad", {{"action", "banner"}});
        if (Advertisements* ads = ads_.get()) ads->ShowBannerIfAvailable();
    }
    bool IsBannerOnScreen() const override {
        const Advertisements* ads = ads_.get();
        return ads && ads->IsBannerOnScreen();
    }
    // Lets onDestroy() tell its own service from one that another facade has put in its place.
    bool serves(const Advertisements* ads) const { return ads_.get() == ads; }

private:
    // A handle, since the service may outlive the facade; after that, requests do nothing and the
    // banner counts as not shown.
    engine::Ref<Advertisements> ads_;
};

}  // namespace

void Advertisements::awake() {
    if (std::optional<bool> run = enableAdsSetting()) enableAds = *run;
    engine().setService<BannerAds>(std::make_shared<FacadeBanner>(this));
}

void Advertisements::start() {
    if (!enableAds || provider()) return;
    // Over the simulated network the SDK start-up starts the ads once the
    // network is reachable.
    if (adNetworkSetting()) return;
    // Without a network, the stand-in shows at once where ads would be.
    if (adStandInSetting()) AttachStandIn();
}

void Advertisements::onDestroy() {
    auto* banner = dynamic_cast<FacadeBanner*>(engine().service<BannerAds>());
    if (banner && banner->serves(this)) engine().setService<BannerAds>(nullptr);
}

// The cast also gives null for a component that does not implement ICustomAds, so such a component
// counts as no provider.
ICustomAds* Advertisements::provider() const {
    return dynamic_cast<ICustomAds*>(selectedAdvertiser.get());
}

void Advertisements::attach(engine::Component* component, SupportedAdvertisers kind,
                            std::vector<AdvertiserSettings> settings) {
    // Both members are set before provider() is called, as it reads selectedAdvertiser. The
    // settings have been moved into the entry, so InitializeAds gets them from there.
    advertiser = Advertiser(component, kind, std::move(settings));
    selectedAdvertiser.reset(component);
    if (ICustomAds* ads = provider())
        ads->InitializeAds(advertiser->advertiserSettings, isTestAds, enableDebugger, enableConsentFlow);
}

void Advertisements::AttachStandIn() {
    StandInAds* standIn = gameObject().getComponent<StandInAds>();
    if (!standIn) standIn = gameObject().addComponent<StandInAds>();
    engine::log("Ads stand-in attached: ads show as labelled panels");
    attach(standIn, SupportedAdvertisers::None, {});
}

void Advertisements::Initialize() {
    engine::log("Initialize " + typeName());
    if (!enableAds || initialized) return;
    // Set before the routine starts, so a second call cannot attach twice. With ads off, the
    // return above leaves it false, and a later call with ads on still works.
    initialized = true;
    // A stand-in the run's settings attached at start keeps its place.
    if (provider()) return;
    engine::Ref<Advertisements> self(this);
    startRoutine(WaitForConsent([self] {
        if (Advertisements* ads = self.get()) ads->ContinueInitialization();
    }));
}

engine::Routine Advertisements::WaitForConsent(std::function<void()> continuation) {
    // Its first step runs at once: the initialisation goes on in the same frame.
    if (continuation) continuation();
    co_return;
}

void Advertisements::ContinueInitialization() {
    switch (typeAdvertiser) {
        case SupportedAdvertisers::Mediation:
        case SupportedAdvertisers::NetworkB: {
            engine::Component* component = mediationProvider ? mediationProvider(*this) : nullptr;
            if (!component) {
                engine::logWarning("Advertisements: no mediation provider in this build");
                break;
            }
            // NetworkB uses the Mediation entry too; the first match wins and later ones are
            // ignored.
            for (const Advertiser& entry : advertisers)
                if (entry.advertiser == SupportedAdvertisers::Mediation) {
                    attach(component, SupportedAdvertisers::Mediation, entry.advertiserSettings);
                    return;
                }
            // No entry of kind Mediation: the component stays unused.
            advertiser.reset();
            selectedAdvertiser.reset();
            return;
        }
        case SupportedAdvertisers::NetworkA:
            // The app-open ads have their own manager.
            break;
        default:
            engine::logWarning("Advertisements: unknown advertiser type " +
                               std::to_string(static_cast<int>(typeAdvertiser)));
            break;
    }
}

void Advertisements::ShowInterstitial(InterstitialClosed closed, const std::string& Placement,
                                      bool autoDisableLoading) {
    // Traced before the checks, so a request shows up in the trace even when ads are off.
    engine::traceEvent("ad", {{"action", "interstitial"}, {"placement", Placement}});
    ICustomAds* ads = provider();
    if (!enableAds || !ads) {
        if (closed) closed();
        return;
    }
    engine::log("Interstitial loaded from " + ads->ProviderName());
    // closed is moved into the provider, so from here on the provider must run it, shown or not;
    // the facade no longer can.
    const bool shown = ads->ShowInterstitial(std::move(closed), Placement, autoDisableLoading);
    // An attempt is logged with its result, the second event only for an ad that was shown.
    AnalyticsManager::LogEventShowInterstitial(shown, Placement);
    if (shown) AnalyticsManager::LogEventImpdauInterPassed();
}

bool Advertisements::IsInterstitialAvailable() {
    ICustomAds* ads = advertiser ? advertiser->script() : nullptr;
    return ads && ads->IsInterstitialAvailable();
}

bool Advertisements::ShowRewardedVideo(CompleteMethod complete, const std::string& Placement) {
    engine::traceEvent("ad", {{"action", "rewarded"}, {"placement", Placement}});
    if (!enableAds) {
        // The reward is granted, yet the result is false: it tells only whether a video is being
        // shown, so callers must take the reward from complete.
        if (complete) complete(true);
        return false;
    }
    ICustomAds* ads = provider();
    if (!ads) {
        // complete is not called on this path, so a caller has to read the false result as the end
        // of the request.
        if (AdsNotAvailable* notice = AdsNotAvailable::Instance()) notice->Show();
        return false;
    }
    engine::log("Rewarded video loaded from " + ads->ProviderName());
    const bool shown = ads->ShowRewardVideo(std::move(complete), Placement);
    AnalyticsManager::LogEventShowReward(shown, Placement);
    if (!shown) return false;
    AnalyticsManager::LogEventImpdauRewardPassed();
    return true;
}

bool Advertisements::IsRewardVideoAvailable() {
    ICustomAds* ads = advertiser ? advertiser->script() : nullptr;
    return ads && ads->IsRewardVideoAvailable();
}

void Advertisements::ShowBanner(BannerPosition position, BannerType bannerType) {
    if (!enableAds) return;
    // Cleared before loading: left set by an earlier HideBanner(), it would end the retries at the
    // first failure.
    hideBanners = false;
    LoadBanner(position, bannerType);
}

void Advertisements::ShowBannerIfAvailable() {
    if (!isBannerOnScreen) ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner);
}

void Advertisements::LoadBanner(BannerPosition position, BannerType bannerType) {
    ICustomAds* ads = provider();
    if (!ads) {
        isBannerOnScreen = false;
        engine::logError("No Banners Available");
        return;
    }
    engine::log("Banner loaded from " + ads->ProviderName());
    engine::Ref<Advertisements> self(this);
    // The result may come after the facade is gone, hence the handle instead of this.
    ads->ShowBanner(position, bannerType, [self](bool ok, BannerPosition p, BannerType t) {
        if (Advertisements* facade = self.get()) facade->BannerDisplayedResult(ok, p, t);
    });
}

void Advertisements::BannerDisplayedResult(bool succesfullyDisplayed, BannerPosition position,
                                           BannerType bannerType) {
    if (succesfullyDisplayed) {
        isBannerOnScreen = true;
        engine::log("Banner is on screen");
        return;
    }
    engine::log("Banner failed to load -> trying another advertiser");
    if (hideBanners) {
        engine::log("Stop Loading Banners");
        return;
    }
    // LoadBanner() asks for the provider again, so if that has gone since the last try, the
    // retries end there with an error in the log.
    LoadBanner(position, bannerType);
}

void Advertisements::HideBanner() {
    engine::log("Hide Banners");
    // Set before the provider is told, so a failure it reports while hiding does not load the
    // banner again.
    hideBanners = true;
    if (ICustomAds* ads = provider()) ads->HideBanner();
    isBannerOnScreen = false;
}

ICustomAds* Advertisements::GetInterstitialAdvertiser() const {
    return advertiser ? advertiser->script() : nullptr;
}
ICustomAds* Advertisements::GetRewardedVideoAdvertiser() const {
    return GetInterstitialAdvertiser();
}
ICustomAds* Advertisements::GetBannerAdvertiser() const {
    return GetInterstitialAdvertiser();
}

bool Advertisements::CanShowConsent() {
    // Stored inverted, so that an absent key, which reads as 0, allows the question;
    // SetCanShowConsent(false) stores 1, and the next read gives false.
    return engine::preferences().getInt(CAN_SHOW_CONSENT, 0) == 0;
}

void Advertisements::SetCanShowConsent(bool value) {
    auto& prefs = engine::preferences();
    prefs.setInt(CAN_SHOW_CONSENT, value ? 0 : 1);
    prefs.save();
}

}  // namespace Tovani::Ads
