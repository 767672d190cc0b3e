/*
 * Picks the app-open provider for the configured network and passes show requests on to it.
 * Initialize() fills `advertiser` and then sets `initialized`; until then loads are skipped and,
 * with ads on, shows are refused. Two paths lead to ShowAppOpenAd(): the loading screen's polling
 * and the engine's pause event. The provider keeps the loaded ad; the manager keeps the switches
 * that say whether to ask for it.
 */
#include "ads/app_open_ad_manager.h"

#include "ads/ad_settings.h"
#include "ads/custom_app_open_ads.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace Tovani::Ads {
namespace {
// The loading screen's first attempt comes after this much game clock.
constexpr float kLoadingScreenStart = 5.0f;
// Seconds between two loading-screen attempts.
constexpr float kLoadingScreenInterval = 0.5f;
}  // namespace

void AppOpenAdManager::awake() {
    // The run setting replaces the authored value only when it is present.
    if (std::optional<bool> run = enableAdsSetting()) enableAds = *run;
    // The handler holds a Ref, not `this`, so an event after the manager is gone finds null and
    // does nothing.
    engine::Ref<AppOpenAdManager> self(this);
    pauseSubscription_ = engine().pauseChanged.subscribe([self](bool paused) {
        if (AppOpenAdManager* manager = self.get()) manager->OnApplicationPause(paused);
    });
}

void AppOpenAdManager::onDestroy() {
    engine().pauseChanged.unsubscribe(pauseSubscription_);
}

void AppOpenAdManager::Initialize() {
    engine::log("Initialize " + typeName());
    if (!enableAds || initialized) return;
    const AppOpenAdvertiserSettings* entry = nullptr;
    for (const AppOpenAdvertiserSettings& s : appOpenAdvertiserSettings)
        if (s.platform == SupportedPlatforms::Android) {
            entry = &s;
            break;
        }
    switch (typeAdvertiser) {
        case SupportedAdvertisers::NetworkA: {
            if (!entry) {
                // Without the entry there are no ad units: no app-open ads this run.
                engine::logError(
                    "AppOpenAdManager: no Android entry in the app-open settings; no app-open ads");
                // `initialized` stays false here, so a later call can try again.
                return;
            }
            CustomAppOpenAds* provider = gameObject().getComponent<CustomAppOpenAds>();
            if (!provider) provider = gameObject().addComponent<CustomAppOpenAds>();
            advertiser = AppOpenAdvertiser(provider, *entry);
            break;
        }
        case SupportedAdvertisers::NetworkB:
            break;
        default:
            engine::logWarning("AppOpenAdManager: unknown advertiser type " +
                               std::to_string(static_cast<int>(typeAdvertiser)));
            break;
    }
    if (advertiser)
        if (ICustomAppOpenAds* script = advertiser->script())
            script->InitializeAds(advertiser->appOpenAdvertiserSettings, isTestAds);
    initialized = true;
}

ICustomAppOpenAds* AppOpenAdManager::GetAppOpenAdvertiser() const {
    return advertiser ? advertiser->script() : nullptr;
}

bool AppOpenAdManager::IsAppOpenAdAvailable() {
    ICustomAppOpenAds* script = GetAppOpenAdvertiser();
    return script && script->IsAppOpenAdAvailable();
}

void AppOpenAdManager::LoadAOAIfNotAvailable() {
    engine::log("Call LoadAOAIfNotAvailable");
    if (!enableAds || !initialized) return;
    if (ICustomAppOpenAds* script = GetAppOpenAdvertiser()) script->LoadAppOpenAd(nullptr);
}

// With ads off, `closed` runs at once and the result is true, so the caller carries on as after a
// show. On false `closed` is not called and the caller must go on by itself.
bool AppOpenAdManager::ShowAppOpenAd(AppOpenAdClosed closed) {
    if (!enableAds) {
        if (closed) closed();
        return true;
    }
    ICustomAppOpenAds* script = GetAppOpenAdvertiser();
    if (!initialized || !script) return false;
    engine::log("AOA loaded from " + script->ProviderName());
    return script->ShowAppOpenAd(std::move(closed));
}

void AppOpenAdManager::ShowAOAIfLoadedInLoadingTime() {
    const float now = engine().time().time();
    if (now <= kLoadingScreenStart || didShowAoALoadingTime ||
        now - lastCheck < kLoadingScreenInterval)
        return;
    lastCheck = now;
    didShowAoALoadingTime = ShowAppOpenAd(nullptr);
}

void AppOpenAdManager::OnApplicationPause(bool paused) {
    if (!paused && !ResumeFromAds && enableAds) ShowAppOpenAd(nullptr);
}

}  // namespace Tovani::Ads
