/*
 * Runs banners, interstitials and rewarded videos over the ad network service. InitializeAds()
 * picks the key and settles consent, then StartSdk() starts the network, subscribes to its events
 * and requests the first banner and interstitial. A show request stores the caller's callback and
 * stops the game clock; the network's events later restart the clock and release the callback,
 * some through short routines. The time scale, the ResumeFromAds flag and the stored callbacks are
 * shared by these paths, so each way an ad can end must restore what its show changed.
 */
#include "ads/custom_mediation_ads.h"

#include "ads/ad_settings.h"
#include "ads/advertisements.h"
#include "ads/app_open_ad_manager.h"
#include "ads/loading_ads_canvas.h"
#include "analytics/analytics_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/services/ad_network.h"
#include "progress/remote_config_control.h"
#include "ui/dialog_manager.h"

namespace Tovani::Ads {
namespace {

// Does nothing when there is no app-open manager, so callers need not check for one.
void setResumeFromAds(bool on) {
    if (AppOpenAdManager* manager = AppOpenAdManager::Instance()) manager->ResumeFromAds = on;
}

void hideLoading() {
    if (LoadingAdsCanvas* loading = LoadingAdsCanvas::Instance()) loading->HideLoading();
}

std::string flag(bool on) {
    return on ? "true" : "false";
}

std::string errorText(const services::AdError& error) {
    return std::to_string(error.code) + "-" + error.description;
}

}  // namespace

CustomMediationAds::CustomMediationAds() {
    maxRetryCount = 10;
    ID_TEST_APP = adTestAppKeySetting();
}

// Engine events are followed from here on, before the network has started; the network's own
// events are subscribed in StartSdk(). The two sets have separate undo lists because the network
// may go away before the engine does.
void CustomMediationAds::awake() {
    engine::Ref<CustomMediationAds> self(this);
    const engine::SubscriptionId focus = engine().focusChanged.subscribe([self](bool focused) {
        if (CustomMediationAds* ads = self.get()) ads->OnFocus(focused);
    });
    const engine::SubscriptionId pause = engine().pauseChanged.subscribe([self](bool paused) {
        if (CustomMediationAds* ads = self.get())
            if (services::AdNetwork* net = ads->network()) net->onApplicationPause(paused);
    });
    engine::Engine* e = &engine();
    unsubscribeEngine_.push_back([e, focus, pause] {
        e->focusChanged.unsubscribe(focus);
        e->pauseChanged.unsubscribe(pause);
    });
}

// Reached from BaseAds::onDestroy(). The undo calls for the network work on events that belong to
// the network object, so they run only if the present service is the one subscribed to; otherwise
// they are dropped uncalled.
void CustomMediationAds::OnDestroyHook() {
    // The network's events, as long as the network they belong to is still there.
    if (network() == subscribedTo_)
        for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
    for (auto& undo : unsubscribeEngine_) undo();
    unsubscribeEngine_.clear();
}

services::AdNetwork* CustomMediationAds::network() const {
    return engine().service<services::AdNetwork>();
}

// Ends in one of two routines: StartSdk() directly when an answer to the consent question is
// stored, or WaitForConsentDialog(), which asks first and then runs StartSdk(). A call while a
// start is under way, or after it, does nothing.
void CustomMediationAds::InitializeAds(const std::vector<AdvertiserSettings>& platformSettings,
                                       bool isTestAd, bool, bool) {
    if (initialized || starting_) return;
    engine::log("CustomMediationAds: InitializeAds");
    const AdvertiserSettings* android = nullptr;
    for (const AdvertiserSettings& s : platformSettings)
        if (s.platform == SupportedPlatforms::Android) {
            android = &s;
            break;
        }
    if (!android) {
        // Without the entry there is no app key: the ads stay off for this run.
        engine::logError(
            "CustomMediationAds: no Android entry in the advertiser settings; the ads do not "
            "start");
        return;
    }
    if (!network()) {
        engine::logError("CustomMediationAds: no ad network in this build; the ads do not start");
        return;
    }
    // `initialized` turns true only at the end of StartSdk(), which may be long after this call if
    // the player has to answer a dialog; this flag covers the time between.
    starting_ = true;
    const std::string runKey = adAppKeySetting();
    // A test run takes the test key. Otherwise the run setting wins, and the entry's appId serves
    // when that setting is empty.
    appKey = isTestAd ? ID_TEST_APP : (runKey.empty() ? android->appId : runKey);
    // A missing answer reads as -1 and leads to the dialog. A stored 0 starts the ads at once
    // without consent, a stored 1 starts them with it.
    const int consent = engine::preferences().getInt(ACCEPT_CONSENT, -1);
    if (consent >= 0) {
        startRoutine(StartSdk(consent != 0));
        return;
    }
    startRoutine(WaitForConsentDialog());
}

engine::Routine CustomMediationAds::WaitForConsentDialog() {
    // The dialog lives with the dialog manager of the main scene.
    co_await engine::WaitUntil{
        [this] { return engine().findObjectOfType<DialogManager>() != nullptr; }};
    DialogManager* manager = engine().findObjectOfType<DialogManager>();
    BaseDialog* dialog = manager ? manager->ConsentDialog() : nullptr;
    if (!dialog) {
        engine::logError(
            "CustomMediationAds: the consent dialog cannot be shown; the ads start without "
            "consent");
    } else {
        // The dialog may be destroyed while this routine waits; the Ref then yields null and the
        // loop ends just as when the dialog is hidden.
        engine::Ref<BaseDialog> held(dialog);
        dialog->Show();
        // The first look comes after 2 s and then one each second, so the start may trail the
        // closing of the dialog by up to about a second.
        co_await engine::WaitSeconds{2};
        while (held.get() && held->gameObject().activeInHierarchy())
            co_await engine::WaitSeconds{1};
    }
    // Reads the preference again, since the dialog may have changed it. If there is still no
    // answer, -1 is not above 0 and counts as no consent.
    co_await StartSdk(engine::preferences().getInt(ACCEPT_CONSENT, -1) > 0);
}

engine::Routine CustomMediationAds::StartSdk(bool consent) {
    co_await engine::WaitSeconds{1};
    // Looked up after the wait, because the service may have gone in the meantime.
    services::AdNetwork* net = network();
    if (!net) co_return;
    engine::log("CustomMediationAds: ad network plugin version " + net->pluginVersion());
    net->setClientSideCallbacks(true);
    engine::log("CustomMediationAds: advertising id " + net->advertisingId());
    if (enableDebugger) net->validateIntegration();
    net->trackNetworkState(true);
    // Set before start(), so the network already has the player's answer when it starts.
    net->setConsent(consent);
    net->start(appKey);

    engine::Ref<CustomMediationAds> self(this);
    // Wraps a handler so that it first resolves the Ref and then gets the component as its first
    // argument; once the component is gone the event is ignored.
    auto on = [self](auto&& fn) {
        return [self, fn](auto... args) {
            if (CustomMediationAds* ads = self.get()) fn(*ads, args...);
        };
    };
    Keep(net->bannerLoaded, net->bannerLoaded.subscribe(on([](CustomMediationAds& ads) {
        engine::log("CustomMediationAds: banner loaded");
        engine::log(ads.gameObject().name() + " banner ad shown");
        if (BannerDisplayResult result = std::move(ads.DisplayResult)) {
            ads.DisplayResult = nullptr;
            result(true, ads.bannerPosition, ads.bannerType);
        }
    })));
    Keep(net->bannerLoadFailed,
         net->bannerLoadFailed.subscribe(on([](CustomMediationAds& ads, services::AdError e) {
             engine::log("CustomMediationAds: banner failed to load: " + errorText(e));
             if (BannerDisplayResult result = std::move(ads.DisplayResult)) {
                 ads.DisplayResult = nullptr;
                 result(false, ads.bannerPosition, ads.bannerType);
             }
             ads.LoadBanner(BannerPosition::BOTTOM);
         })));
    Keep(net->bannerClicked, net->bannerClicked.subscribe(on([](CustomMediationAds&) {
        AnalyticsManager::LogEventClickBannerAds();
    })));

    // The banner handlers are in place by now, so the outcome of this first request reaches them.
    ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner, nullptr);
    SetUpInterstitial();
    SetUpRewarded();
    // Set last: until here both availability checks answer false, so no interstitial or rewarded
    // video can be shown half-way through the start.
    initialized = true;
    starting_ = false;
    engine::log(gameObject().name() + " Init Complete: ");
}

// The guard keeps the handlers from being subscribed twice; with two sets, one failed load would
// count as two retries.
void CustomMediationAds::SetUpInterstitial() {
    if (isInitedInterstitial) return;
    isInitedInterstitial = true;
    services::AdNetwork* net = network();
    engine::Ref<CustomMediationAds> self(this);
    Keep(net->interstitialReady, net->interstitialReady.subscribe([self] {
        CustomMediationAds* ads = self.get();
        if (!ads) return;
        engine::log("CustomMediationAds: interstitial ready");
        ads->currentRetryInterstitial = 0;
        ads->OnInterstitialAvailable();
    }));
    Keep(net->interstitialLoadFailed,
         net->interstitialLoadFailed.subscribe([self](services::AdError e) {
             CustomMediationAds* ads = self.get();
             if (!ads) return;
             engine::log(ads->gameObject().name() + " Interstitial Failed To Load " + errorText(e));
             ads->RetryInterstitial();
         }));
    Keep(net->interstitialShowSucceeded, net->interstitialShowSucceeded.subscribe([self] {
        if (CustomMediationAds* ads = self.get()) ads->currentRetryInterstitial = 0;
    }));
    Keep(net->interstitialShowFailed,
         net->interstitialShowFailed.subscribe([self](services::AdError e) {
             CustomMediationAds* ads = self.get();
             if (!ads) return;
             engine::log(ads->gameObject().name() + " Interstitial Failed To Show " + errorText(e));
             // Undoes what the show request set up: the stopped clock, the loading notice and the
             // ResumeFromAds flag. The caller's callback still runs, so a game flow waiting for
             // the ad goes on without it.
             ads->engine().time().setTimeScale(1);
             hideLoading();
             setResumeFromAds(false);
             ads->OnInterstitialFailedToShow(e.description);
             // Emptied before the call, so the callback runs once and may itself request another
             // interstitial, which stores a new one.
             if (InterstitialClosed closed = std::move(ads->OnInterstitialClosed)) {
                 ads->OnInterstitialClosed = nullptr;
                 closed();
             }
             ads->RetryInterstitial();
         }));
    Keep(net->interstitialClicked,
         net->interstitialClicked.subscribe([] { AnalyticsManager::LogEventClickInterAds(); }));
    Keep(net->interstitialClosed, net->interstitialClosed.subscribe([self] {
        CustomMediationAds* ads = self.get();
        if (!ads) return;
        engine::log("CustomMediationAds: interstitial closed");
        ads->engine().time().setTimeScale(1);
        const RemoteConfigControl* remote = RemoteConfigControl::instance.get();
        const int capping = remote ? remote->interstitialCappingTime : 0;
        // An ad closed at 100 s of game clock with a capping time of 30 makes ShowInterstitial()
        // refuse until 130 s. Without a remote config the capping is 0 and the next ad may follow
        // at once.
        ads->interstitialReadyTime = ads->engine().time().time() + static_cast<float>(capping);
        ads->startRoutine(ads->InterstitialCompletion());
    }));
    LoadInterstitial();
}

// Closing and rewarding are separate events. The caller's completion is started from the reward
// event alone, so a video that closes without it gives no reward; both handlers restart the clock
// and so do not depend on which comes first.
void CustomMediationAds::SetUpRewarded() {
    if (isInitedRewardVideo) return;
    isInitedRewardVideo = true;
    services::AdNetwork* net = network();
    engine::Ref<CustomMediationAds> self(this);
    Keep(net->rewardedVideoClosed, net->rewardedVideoClosed.subscribe([self] {
        CustomMediationAds* ads = self.get();
        if (!ads) return;
        engine::log("CustomMediationAds: rewarded video closed");
        ads->engine().time().setTimeScale(1);
        setResumeFromAds(false);
    }));
    Keep(net->rewardedAvailabilityChanged,
         net->rewardedAvailabilityChanged.subscribe([self](bool available) {
             CustomMediationAds* ads = self.get();
             if (!ads) return;
             engine::log(available ? "CustomMediationAds: rewarded video loaded"
                                   : "CustomMediationAds: rewarded video load failed");
             if (available) ads->OnRewardVideoAvailable();
         }));
    Keep(net->rewardedVideoRewarded,
         net->rewardedVideoRewarded.subscribe([self](std::string, int amount) {
             CustomMediationAds* ads = self.get();
             if (!ads) return;
             engine::log("CustomMediationAds: rewarded video rewarded, amount " +
                         std::to_string(amount));
             ads->engine().time().setTimeScale(1);
             ads->startRoutine(ads->RewardCompletion());
         }));
    Keep(net->rewardedVideoShowFailed,
         net->rewardedVideoShowFailed.subscribe([self](services::AdError e) {
             CustomMediationAds* ads = self.get();
             if (!ads) return;
             engine::logError("CustomMediationAds: rewarded video failed to show " + errorText(e));
             ads->engine().time().setTimeScale(1);
             setResumeFromAds(false);
             ads->OnRewardVideoFailedToShow(e.description);
         }));
    Keep(net->rewardedVideoClicked, net->rewardedVideoClicked.subscribe([](std::string name) {
        engine::log("CustomMediationAds: rewarded video clicked, reward " + name);
        AnalyticsManager::LogEventClickRewardedVideoAds();
    }));
}

bool CustomMediationAds::IsRewardVideoAvailable() {
    services::AdNetwork* net = network();
    const bool available = net && net->isRewardedVideoAvailable();
    engine::log("CustomMediationAds IsRewardVideoAvailable: initialized " + flag(initialized) +
                ", available " + flag(available));
    return initialized && available;
}

bool CustomMediationAds::IsInterstitialAvailable() {
    services::AdNetwork* net = network();
    const bool ready = net && net->isInterstitialReady();
    engine::log("CustomMediationAds IsInterstitialAvailable: initialized " + flag(initialized) +
                ", ready " + flag(ready));
    return initialized && ready;
}

// On true, `closed` is kept and runs after the ad closes or fails to show. On false it has already
// run inside this call and a new load has been requested. Callers should therefore not run their
// follow-up themselves on false.
bool CustomMediationAds::ShowInterstitial(InterstitialClosed closed, const std::string& Placement,
                                          bool autoDisableLoading) {
    if (IsInterstitialAvailable() && interstitialReadyTime <= engine().time().time()) {
        OnInterstitialClosed = std::move(closed);
        autoDisableLoadingInter = autoDisableLoading;
        if (LoadingAdsCanvas* loading = LoadingAdsCanvas::Instance()) loading->ShowLoading();
        // A show still in its delay is stopped first, so that two quick requests do not both reach
        // the network.
        if (obInter) stopRoutine(obInter);
        obInter = startRoutine(ShowInterstitialSoon(Placement));
        return true;
    }
    engine::log("Interstitial not available or not ready Capping-Time");
    if (closed) closed();
    LoadInterstitial();
    return false;
}

engine::Routine CustomMediationAds::ShowInterstitialSoon(std::string placement) {
    co_await engine::WaitRealtime{0.5f};
    // The delay is over, so the routine no longer counts as pending; a later request or the
    // teardown must not try to stop it by this id.
    obInter = {};
    services::AdNetwork* net = network();
    if (!net) co_return;
    setResumeFromAds(true);
    // Paused before the network is asked, so that a show that fails at once
    // leaves the game running.
    engine().time().setTimeScale(0);
    net->showInterstitial(placement);
}

// Started by the closed event. The one-second wait keeps ResumeFromAds set while the application
// comes back from the ad, so that this return does not bring up an app-open ad. The callback runs
// before the next load is requested.
engine::Routine CustomMediationAds::InterstitialCompletion() {
    co_await engine::WaitSeconds{1};
    setResumeFromAds(false);
    if (InterstitialClosed closed = std::move(OnInterstitialClosed)) {
        OnInterstitialClosed = nullptr;
        closed();
    }
    LoadInterstitial();
    if (autoDisableLoadingInter) hideLoading();
}

void CustomMediationAds::LoadInterstitial() {
    services::AdNetwork* net = network();
    // Before the network has started there is nothing to load from.
    if (!net || !net->started()) return;
    net->loadInterstitial();
}

// The counter goes from 0 to 10, one step per failed load or show, and the eleventh failure in a
// row ends here without a new request. A ready ad or a successful show sets it back to 0.
void CustomMediationAds::RetryInterstitial() {
    if (currentRetryInterstitial >= maxRetryCount) return;
    ++currentRetryInterstitial;
    engine::log("CustomMediationAds: interstitial retry " +
                std::to_string(currentRetryInterstitial));
    startRoutine(ReloadInterstitialLater());
}

engine::Routine CustomMediationAds::ReloadInterstitialLater() {
    co_await engine::WaitSeconds{reloadTime};
    LoadInterstitial();
}

// Gives loading another chance once the retries are used up. The counter stays at 10, so each
// return of focus makes one request and a failure starts no new series; an ad that becomes ready
// resets it.
void CustomMediationAds::OnFocus(bool focus) {
    if (!focus || !initialized) return;
    if (!IsInterstitialAvailable() && currentRetryInterstitial == maxRetryCount) LoadInterstitial();
}

// On false the player sees the notice and `complete` is not called, unlike the refusal in
// ShowInterstitial(), which runs its callback.
bool CustomMediationAds::ShowRewardVideo(CompleteMethod complete, const std::string& Placement) {
    if (!IsRewardVideoAvailable()) {
        ShowMessage("Rewarded video not available");
        return false;
    }
    OnRewardVideoCompleteMethod = std::move(complete);
    // The flag and the clock are set before the network is asked, so that a failure reported
    // during the call is the last to write them and leaves the game running.
    setResumeFromAds(true);
    engine().time().setTimeScale(0);
    // Needs no null check: the availability test above is true only when the service exists.
    network()->showRewardedVideo(Placement);
    return true;
}

// Hands out the reward one frame after the event, outside the network's handler. The completion is
// taken from its member first, so a second reward event for the same video finds nothing to call.
engine::Routine CustomMediationAds::RewardCompletion() {
    co_await engine::WaitFrame{};
    if (CompleteMethod complete = std::move(OnRewardVideoCompleteMethod)) {
        OnRewardVideoCompleteMethod = nullptr;
        complete(true);
        OnRewardVideoCompleted();
    }
    // The completion may lead to further work, and the flag is cleared again a second later
    // whether or not the closed event has already done so.
    co_await engine::WaitSeconds{1};
    setResumeFromAds(false);
}

void CustomMediationAds::ShowBanner(BannerPosition position, BannerType, BannerDisplayResult) {
    LoadBanner(position);
}

void CustomMediationAds::LoadBanner(BannerPosition position) {
    const bool bottom = position == BannerPosition::BOTTOM;
    engine::log(std::string("CustomMediationAds: banner requested at the ") +
                (bottom ? "bottom" : "top"));
    if (services::AdNetwork* net = network()) net->loadBanner(bottom);
}

void CustomMediationAds::HideBanner() {
    engine::log("CustomMediationAds: hide banner");
    if (BannerDisplayResult result = std::move(DisplayResult)) {
        DisplayResult = nullptr;
        result(false, bannerPosition, bannerType);
    }
    if (services::AdNetwork* net = network()) net->destroyBanner();
}

// Installs the function that gives the facade its provider. It returns the component already on
// the facade's object, if there is one, so repeated calls do not attach a second provider with its
// own subscriptions.
void useCustomMediationAds() {
    Advertisements::mediationProvider = [](Advertisements& facade) -> engine::Component* {
        engine::GameObject& object = facade.gameObject();
        if (auto* held = object.getComponent<CustomMediationAds>()) return held;
        return object.addComponent<CustomMediationAds>();
    };
}

}  // namespace Tovani::Ads
