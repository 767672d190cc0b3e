/*
 * Plays the part of an ad network with two in-game panels, made on first request and reused later.
 * A show request stores what must happen on closing in the panel's actionDoOff, freezes game time
 * and makes the panel visible; closing runs that action, which lifts the freeze before the
 * caller's callback. showing_ blocks a second ad while one is up or on its way, paused_ pairs
 * freeze with release, and readyTime_ spaces interstitials.
 */
#include "ads/stand_in_ads.h"

#include "ads/ads_not_available.h"
#include "ads/loading_ads_canvas.h"
#include "core/back_obj.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/ui_text.h"
#include "progress/remote_config_control.h"

using namespace Tovani::Ads;

void StandInAds::InitializeAds(const std::vector<AdvertiserSettings>&, bool, bool, bool) {
    readyTime_ = 0;
}

bool StandInAds::IsRewardVideoAvailable() {
    return !showing_;
}

bool StandInAds::IsInterstitialAvailable() {
    // Measured on the unscaled clock, because the scaled one stands still while an ad holds the
    // time scale at 0. With readyTime_ at 130, a request at 129.9 is refused and one at 130
    // passes.
    return !showing_ && engine().time().unscaledTimeAsDouble() >= readyTime_;
}

// held must be the member rewarded_ or interstitial_ itself, not a copy: its address picks the
// label texts. Returns null when no panel can be made; held then stays empty, so the next request
// tries again.
BackObj* StandInAds::panel(const std::string& path, engine::Ref<BackObj>& held, const std::string& title,
                           const std::string& placement) {
    BackObj* made = held.get();
    if (!made) {
        auto* assets = engine().service<engine::Assets>();
        engine::InstantiateOptions options;
        // A child of the facade's object, so it outlives scene changes as the facade does.
        options.parent = &gameObject();
        engine::GameObject* root = assets ? assets->instantiate(path, options) : nullptr;
        made = root ? root->getComponentInChildren<BackObj>(true) : nullptr;
        if (!made) {
            engine::logError("StandInAds: no ad panel could be made from " + path);
            if (root) engine().destroy(*root);
            return nullptr;
        }
        made->gameObject().setActive(false);
        // Each kind has a panel of its own, named after it.
        root->setName(title);
        held.reset(made);
    }
    engine::GameObject& shown = made->gameObject();
    auto label = [&shown](const char* child, const std::string& value) {
        if (engine::GameObject* o = shown.findDescendant(child))
            if (auto* text = o->getComponent<engine::Text>()) text->setText(value);
    };
    label("Title", &held == &rewarded_ ? "Stand-in: rewarded video" : "Stand-in: interstitial");
    label("Placement", "Placement: " + placement);
    label("Countdown", &held == &rewarded_ ? "Closing it earns the reward." : "Closing it goes on to the game.");
    return made;
}

void StandInAds::pause() {
    // An interstitial pauses at its request and again in open(); this check makes the second call
    // do nothing.
    if (paused_) return;
    paused_ = true;
    engine().time().setTimeScale(0);
    engine::log("StandInAds: the game is paused for the ad");
}

void StandInAds::open(BackObj& shown) {
    showing_ = true;
    pause();
    shown.gameObject().setActive(true);
}

void StandInAds::closed() {
    showing_ = false;
    if (!paused_) return;
    paused_ = false;
    engine().time().setTimeScale(1);
    engine::log("StandInAds: the game goes on");
}

bool StandInAds::ShowRewardVideo(CompleteMethod complete, const std::string& Placement) {
    BackObj* shown = showing_ ? nullptr : panel(rewardedPanel, rewarded_, "Rewarded Video", Placement);
    if (!shown) {
        // Nothing to play: the player is told, and nothing is granted.
        if (AdsNotAvailable* notice = AdsNotAvailable::Instance()) notice->Show();
        return false;
    }
    engine::Ref<StandInAds> self(this);
    // Closing the panel (its button or the back key) is watching the video to its end.
    shown->actionDoOff = [self, complete = std::move(complete)] {
        // State is cleared first, so complete runs with time moving and can request another ad.
        if (StandInAds* ads = self.get()) ads->closed();
        if (complete) complete(true);
    };
    open(*shown);
    return true;
}

bool StandInAds::ShowInterstitial(InterstitialClosed done, const std::string& Placement,
                                  bool autoDisableLoading) {
    // Unlike a refused rewarded request, which just returns false, a refused interstitial still
    // calls done, so a flow waiting on it goes on.
    if (!IsInterstitialAvailable()) {
        if (done) done();
        return false;
    }
    BackObj* shown = panel(interstitialPanel, interstitial_, "Interstitial", Placement);
    if (!shown) {
        if (done) done();
        return false;
    }
    // Set at the request, not when the panel appears, so another request during the delay is
    // refused.
    showing_ = true;
    // The game waits for the ad from the request on, under the loading overlay.
    pause();
    if (LoadingAdsCanvas* loading = LoadingAdsCanvas::Instance()) loading->ShowLoading();
    engine::Ref<StandInAds> self(this);
    engine::Ref<BackObj> held(shown);
    shown->actionDoOff = [self, done = std::move(done)] {
        StandInAds* ads = self.get();
        if (ads) {
            ads->closed();
            // The cap is read at closing time; without remote configuration it is 0. Closing at
            // 100 with a cap of 30 sets readyTime_ to 130.
            const RemoteConfigControl* remote = RemoteConfigControl::instance.get();
            const int capping = remote ? remote->interstitialCappingTime : 0;
            ads->readyTime_ = ads->engine().time().unscaledTimeAsDouble() + capping;
        }
        if (LoadingAdsCanvas* loading = LoadingAdsCanvas::Instance()) loading->HideLoading();
        if (done) done();
    };
    // The delay runs on unscaled time because pause() has already set the scale to 0, where a
    // scaled delay would not elapse. Both objects are checked again through their Refs, since
    // either may be gone by then.
    engine::Tweens::of(engine())
        .delayedCall(*this, kInterstitialDelay,
                     [self, held, autoDisableLoading] {
                         StandInAds* ads = self.get();
                         BackObj* p = held.get();
                         if (!ads || !p) return;
                         if (autoDisableLoading)
                             if (LoadingAdsCanvas* loading = LoadingAdsCanvas::Instance())
                                 loading->HideLoading();
                         ads->open(*p);
                     })
        .unscaled();
    return true;
}
