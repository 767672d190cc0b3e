/*
 * Simulates an ad network on the engine's clock, with load results, failures and clicks decided by
 * its settings. Whatever takes time is queued by after() and run by update(), which a hook calls
 * in each Input phase. A load waits out its latency, asks decideLoad() for the outcome and reports
 * it by an event or a callback. A show asks decideShow(), then present() records the ad in
 * onScreen_, which holds one full-screen ad at a time, until closeAd() clears it. Steps are also
 * written to the trace.
 */
#include "platform/services/ad_network.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/prefs/settings.h"

namespace services {
namespace {

// The enum's value is the index into the counters of scripted failures, so those must have room
// for every format.
int slot(AdFormat format) {
    return static_cast<int>(format);
}

// Seconds after a failed rewarded load before the network tries again by itself.
constexpr double kRewardedRetrySeconds = 5;

}  // namespace

// These names go into the trace. The switch has no default, which lets a compiler warn when a new
// format is left out; the last return serves only values outside the enum.
const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app_open";
    }
    return "unknown";
}

// Defaults come from a default-made AdNetworkSettings. Ranges are not enforced here but in
// readAdNetworkSettings(). closeWhenFinished is not declared, so it can be set only from code.
void declareAdNetworkSettings(engine::Settings& settings) {
    const AdNetworkSettings d;
    settings.declare(
        "adFillRate", d.fillRate,
        "simulated ad network: share of ad loads that get an ad, 0 to 1 (the others: no fill)");
    settings.declare("adLoadLatencySeconds", d.loadLatencySeconds,
                     "simulated ad network: seconds from a load request to its result");
    settings.declare(
        "adLoadFailures", d.loadFailures,
        "simulated ad network: the first this many loads of each ad format fail with an error");
    settings.declare("adShowFailures", d.showFailures,
                     "simulated ad network: the first this many shows of each ad format fail");
    settings.declare("adClosedWithoutReward", d.closedWithoutReward,
                     "simulated ad network: every rewarded video ends without its reward");
    settings.declare(
        "adClicks", d.clicks,
        "simulated ad network: the player clicks each full-screen ad halfway and each banner once");
    settings.declare(
        "adDurationSeconds", d.adSeconds,
        "simulated ad network: seconds a full-screen ad plays (headless runs close it then)");
    settings.declare("adSeed", static_cast<double>(d.seed),
                     "simulated ad network: seed of its fill draws");
    settings.declare("adNoFillUnits", nlohmann::json::array(),
                     "simulated ad network: ad units (app-open tiers) that never get an ad");
}

// Stops at the first bad value and returns nothing, with `error` naming the setting, so a caller
// never gets half-read settings.
std::optional<AdNetworkSettings> readAdNetworkSettings(const engine::Settings& settings,
                                                       std::string& error) {
    AdNetworkSettings out;
    auto fail = [&](const char* key, const std::string& why) {
        error = std::string("setting \"") + key + "\" " + why;
        return std::nullopt;
    };
    out.fillRate = settings.getNumber("adFillRate");
    // Written as "not inside the range" so that NaN is refused too: each comparison with NaN is
    // false, and a test for "outside" would let it through.
    if (!(out.fillRate >= 0 && out.fillRate <= 1)) return fail("adFillRate", "must be from 0 to 1");
    out.loadLatencySeconds = settings.getNumber("adLoadLatencySeconds");
    if (!(out.loadLatencySeconds >= 0 && out.loadLatencySeconds <= 600))
        return fail("adLoadLatencySeconds", "must be from 0 to 600 seconds");
    out.adSeconds = settings.getNumber("adDurationSeconds");
    // Zero is refused here though it is allowed for the latency, where it means the next update.
    if (!(out.adSeconds > 0 && out.adSeconds <= 600))
        return fail("adDurationSeconds", "must be above 0 and at most 600 seconds");
    const std::pair<const char*, int*> counts[] = {{"adLoadFailures", &out.loadFailures},
                                                   {"adShowFailures", &out.showFailures}};
    for (const auto& [key, target] : counts) {
        const double v = settings.getNumber(key);
        // A value with a fraction differs from its floor, 2.5 from 2, and is refused. The range is
        // tested first, so the cast below fits an int.
        if (!(v >= 0 && v <= 1e6) || std::floor(v) != v)
            return fail(key, "must be a whole number from 0 to 1000000");
        *target = static_cast<int>(v);
    }
    const double seed = settings.getNumber("adSeed");
    // The upper limit is the largest 32-bit unsigned number, so the cast below keeps the seed
    // exactly.
    if (!(seed >= 0 && seed <= 4294967295.0) || std::floor(seed) != seed)
        return fail("adSeed", "must be a whole number from 0 to 4294967295");
    out.seed = static_cast<std::uint32_t>(seed);
    out.closedWithoutReward = settings.getBool("adClosedWithoutReward");
    out.clicks = settings.getBool("adClicks");
    const nlohmann::json& units = settings.get("adNoFillUnits");
    if (!units.is_array()) return fail("adNoFillUnits", "must be an array of ad-unit texts");
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The index counts from 0: a wrong second entry is reported as [1].
        if (!units[i].is_string())
            return fail("adNoFillUnits", "[" + std::to_string(i) + "] must be a text (an ad unit)");
        out.noFillUnits.push_back(units[i].get<std::string>());
    }
    return out;
}

// The generator's start depends only on the seed, so equal seeds repeat the same draws, and
// different seeds start from different states. It reads settings_ because the argument has been
// moved from; settings_ must therefore be declared before rng_.
AdNetwork::AdNetwork(AdNetworkSettings settings)
    : settings_(std::move(settings)), rng_(0x9E3779B97F4A7C15ull ^ settings_.seed) {}

double AdNetwork::draw() {
    // splitmix64: the same draws on every machine and library.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits, as many as a double holds exactly, are divided by 2^53. The result is from
    // 0 up to but never equal to 1, so a fill rate of 1 fills each draw and a rate of 0 fills
    // none.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// For app-open ads the text is an ad unit and for the others a placement; `unit` picks the field's
// name. An empty text leaves the field out.
void AdNetwork::trace(const char* action, AdFormat format, const std::string& outcome,
                      const std::string& placement, bool unit) const {
    nlohmann::json fields = {
        {"action", action}, {"format", adFormatName(format)}, {"outcome", outcome}};
    if (!placement.empty()) fields[unit ? "unit" : "placement"] = placement;
    engine::traceEvent("ad", std::move(fields));
}

// The delay counts from the time of the last update, not from a clock read now: with now_ at 10, a
// delay of 5 falls due at 15. The serial records the order of asking. Actions may capture `this`
// because the list belongs to the network and goes with it.
void AdNetwork::after(double seconds, std::function<void()> action) {
    pending_.push_back({now_ + seconds, nextPending_++, std::move(action)});
}

void AdNetwork::validateIntegration() {
    engine::log(std::string("Ad network integration: simulated network, ") +
                (started_ ? "started" : "not started yet") + ", callbacks on the main thread");
}

void AdNetwork::setConsent(bool consent) {
    consent_ = consent;
    engine::log(std::string("Ad network: consent ") + (consent ? "given" : "not given"));
}

// A missing key leaves the network stopped, so a later call with a key still works; after a
// successful start further calls do nothing.
void AdNetwork::start(const std::string& appKey) {
    if (started_) return;
    if (appKey.empty()) {
        engine::logError("Ad network: cannot start without an app key");
        return;
    }
    // Must come before loadRewarded(), which returns at once while the network is not started.
    started_ = true;
    appKey_ = appKey;
    engine::log("Ad network: started");
    loadRewarded();
}

// Decides one load when its latency is over; an empty result means there is an ad. App-open ads
// skip the start check because startAppOpen() does not set started_.
std::optional<AdError> AdNetwork::decideLoad(AdFormat format, const std::string& unit) {
    if (format != AdFormat::AppOpen && !started_)
        return AdError{AdErrorCode::NotStarted, "the network has not started"};
    // With loadFailures at 2, the first two loads of a format fail and the third goes on to the
    // tests below. Each format counts for itself.
    if (loadsFailed_[slot(format)] < settings_.loadFailures) {
        ++loadsFailed_[slot(format)];
        return AdError{AdErrorCode::Network, "network error"};
    }
    if (!unit.empty() && std::find(settings_.noFillUnits.begin(), settings_.noFillUnits.end(),
                                   unit) != settings_.noFillUnits.end())
        return AdError{AdErrorCode::NoFill, "no fill"};
    // Every load draws, filled or not, so that one setting does not shift the others' draws.
    const double d = draw();
    // At a fill rate of 0.5 a draw of 0.3 gets an ad, and one of 0.5 or more does not.
    if (!(d < settings_.fillRate)) return AdError{AdErrorCode::NoFill, "no fill"};
    return std::nullopt;
}

std::optional<AdError> AdNetwork::decideShow(AdFormat format) {
    // Tested before the counter, so a show refused because of another ad does not use up one of
    // the scripted failures.
    if (onScreen_) return AdError{AdErrorCode::ShowFailed, "another ad is on screen"};
    if (showsFailed_[slot(format)] < settings_.showFailures) {
        ++showsFailed_[slot(format)];
        return AdError{AdErrorCode::ShowFailed, "the ad could not be shown"};
    }
    return std::nullopt;
}

// Only a lack of ads is told apart in the trace; a network that has not started and a network
// error both read "failed".
static std::string outcomeOf(const std::optional<AdError>& error) {
    if (!error) return "filled";
    return error->code == AdErrorCode::NoFill ? "no_fill" : "failed";
}

void AdNetwork::loadBanner(bool atBottom) {
    bannerAtBottom_ = atBottom;
    trace("request", AdFormat::Banner, atBottom ? "bottom" : "top");
    // A call during a load changes the position, stored above, but starts no second load, so both
    // calls share one result.
    if (bannerLoading_) return;
    bannerLoading_ = true;
    after(settings_.loadLatencySeconds, [this] {
        // Cleared before the events, so that a listener may ask for the next load from inside its
        // handler.
        bannerLoading_ = false;
        const std::optional<AdError> error = decideLoad(AdFormat::Banner, {});
        trace("load", AdFormat::Banner, outcomeOf(error));
        if (error) {
            bannerLoadFailed.invoke(*error);
            return;
        }
        // Tells a new banner from a refresh of one already showing; only the new one gets the
        // simulated click.
        const bool first = !bannerShowing_;
        bannerShowing_ = true;
        trace("impression", AdFormat::Banner, "recorded");
        bannerLoaded.invoke();
        if (settings_.clicks && first)
            after(1.0, [this] {
                // The banner may have been destroyed in the second between.
                if (bannerShowing_) click();
            });
    });
}

void AdNetwork::destroyBanner() {
    if (bannerShowing_) trace("close", AdFormat::Banner, "destroyed");
    bannerShowing_ = false;
}

void AdNetwork::loadInterstitial() {
    trace("request", AdFormat::Interstitial, interstitialReady_ ? "loaded_already" : "loading");
    // One interstitial is held at a time. A request while one is ready or loading is traced but
    // brings no event of its own.
    if (interstitialReady_ || interstitialLoading_) return;
    interstitialLoading_ = true;
    after(settings_.loadLatencySeconds, [this] {
        interstitialLoading_ = false;
        const std::optional<AdError> error = decideLoad(AdFormat::Interstitial, {});
        trace("load", AdFormat::Interstitial, outcomeOf(error));
        if (error) {
            interstitialLoadFailed.invoke(*error);
            return;
        }
        // Set before the event, so that a listener can show the ad straight away.
        interstitialReady_ = true;
        interstitialReady.invoke();
    });
}

// A show that fails for whatever reason needs a new loadInterstitial() before the next try. On
// success the ad is already on screen when interstitialShowSucceeded is raised.
void AdNetwork::showInterstitial(const std::string& placement) {
    std::optional<AdError> error;
    if (!interstitialReady_)
        error = AdError{AdErrorCode::NotReady, "no interstitial is loaded"};
    else
        error = decideShow(AdFormat::Interstitial);
    if (error) {
        // A failed show uses the loaded ad up, as a network's expired ad would.
        interstitialReady_ = false;
        trace("show", AdFormat::Interstitial, "failed", placement);
        interstitialShowFailed.invoke(*error);
        return;
    }
    interstitialReady_ = false;
    present(AdFormat::Interstitial, placement);
    interstitialShowSucceeded.invoke();
}

// Called by start(), by the retry below and after a video closes. The guards make a call do
// nothing while a video is ready or loading, so these callers cannot start two loads at once.
void AdNetwork::loadRewarded() {
    if (rewardedReady_ || rewardedLoading_ || !started_) return;
    rewardedLoading_ = true;
    trace("request", AdFormat::Rewarded, "loading");
    after(settings_.loadLatencySeconds, [this] {
        rewardedLoading_ = false;
        const std::optional<AdError> error = decideLoad(AdFormat::Rewarded, {});
        trace("load", AdFormat::Rewarded, outcomeOf(error));
        if (error) {
            rewardedAvailabilityChanged.invoke(false);
            // Keeps going until a load is filled: a failure at 10 seconds is followed by a new
            // request at 15, which then waits out its own latency.
            after(kRewardedRetrySeconds, [this] { loadRewarded(); });
            return;
        }
        rewardedReady_ = true;
        rewardedAvailabilityChanged.invoke(true);
    });
}

// Unlike an interstitial, a loaded video survives a failed show: rewardedReady_ is cleared only
// when the video goes on screen.
void AdNetwork::showRewardedVideo(const std::string& placement) {
    std::optional<AdError> error;
    if (!rewardedReady_)
        error = AdError{AdErrorCode::NotReady, "no rewarded video is loaded"};
    else
        error = decideShow(AdFormat::Rewarded);
    if (error) {
        trace("show", AdFormat::Rewarded, "failed", placement);
        rewardedVideoShowFailed.invoke(*error);
        return;
    }
    rewardedReady_ = false;
    rewardedAvailabilityChanged.invoke(false);
    present(AdFormat::Rewarded, placement);
}

void AdNetwork::startAppOpen(std::function<void()> done) {
    engine::log("App-open ad network: started");
    // Even with no delay this waits for an update, so the caller does not hear back before its own
    // call has returned.
    if (done) after(0, std::move(done));
}

// Each call makes its own ad object, so there is no ready flag here and several loads can wait
// side by side.
void AdNetwork::loadAppOpenAd(const std::string& adUnit, AppOpenLoaded done) {
    trace("request", AdFormat::AppOpen, "loading", adUnit, true);
    after(settings_.loadLatencySeconds, [this, adUnit, done = std::move(done)] {
        // A load without a unit is answered before decideLoad(), so it uses up neither a scripted
        // failure nor a draw.
        std::optional<AdError> error = adUnit.empty() ? AdError{AdErrorCode::NoFill, "no ad unit"}
                                                      : decideLoad(AdFormat::AppOpen, adUnit);
        trace("load", AdFormat::AppOpen, outcomeOf(error), adUnit, true);
        // Without a callback the outcome is still decided and traced, but no ad object is made.
        if (!done) return;
        if (error)
            done(nullptr, error);
        else
            done(std::shared_ptr<AppOpenAd>(new AppOpenAd(this, adUnit)), std::nullopt);
    });
}

void AppOpenAd::show() {
    if (network_) network_->showAppOpen(*this);
}

void AdNetwork::showAppOpen(AppOpenAd& ad) {
    // Its holder may let go of it from its own events.
    const std::shared_ptr<AppOpenAd> keep = ad.shared_from_this();
    std::optional<AdError> error;
    if (ad.used_)
        error = AdError{AdErrorCode::ShowFailed, "the ad was shown already"};
    else
        error = decideShow(AdFormat::AppOpen);
    // Set on failure as well: one ad object is good for one attempt, and a second show() is
    // refused.
    ad.used_ = true;
    if (error) {
        trace("show", AdFormat::AppOpen, "failed", ad.unit_, true);
        ad.failedToPresent.invoke(*error);
        return;
    }
    // Kept alive while it is on screen, whoever else lets go of it.
    appOpenOnScreen_ = keep;
    present(AdFormat::AppOpen, ad.unit_);
    // A listener may close the ad here, which drops appOpenOnScreen_; the local pointer still
    // holds the ad for the events that follow.
    ad.presented.invoke();
    trace("impression", AdFormat::AppOpen, "recorded", ad.unit_, true);
    ad.impressionRecorded.invoke();
    ad.paid.invoke("USD", 0.002);
}

void AdNetwork::present(AdFormat format, const std::string& placement) {
    OnScreen shown;
    shown.format = format;
    shown.placement = placement;
    shown.shownAt = now_;
    onScreen_ = shown;
    // Marks this one show. The first ad gets 1, closing it makes the count 2 and the next ad gets
    // 3, so a timer left over from the first finds a different number and does nothing.
    const std::uint64_t serial = ++showSerial_;
    trace("show", format, "shown", placement, format == AdFormat::AppOpen);
    // App-open ads are left out because showAppOpen() traces their impression itself, after the
    // presented event.
    if (format != AdFormat::AppOpen) trace("impression", format, "recorded", placement);
    after(settings_.adSeconds, [this, serial] {
        if (onScreen_ && showSerial_ == serial) finish();
    });
    if (settings_.clicks)
        after(settings_.adSeconds / 2, [this, serial] {
            if (onScreen_ && showSerial_ == serial) click();
        });
}

// An ad shown at 10 that lasts 30 seconds has 15 left at 25. The lower bound covers an update that
// has passed the end while the ad is not yet marked as finished.
double AdNetwork::secondsLeft() const {
    if (!onScreen_ || onScreen_->finished) return 0;
    return std::max(0.0, onScreen_->shownAt + settings_.adSeconds - now_);
}

// Ends the playing, not the showing: the ad stays on screen until closeAd() unless
// closeWhenFinished is set.
void AdNetwork::finish() {
    if (!onScreen_ || onScreen_->finished) return;
    // Set before the reward event, so that a listener calling back into finish() cannot earn the
    // reward twice.
    onScreen_->finished = true;
    if (onScreen_->format == AdFormat::Rewarded) {
        if (settings_.closedWithoutReward) {
            trace("reward", AdFormat::Rewarded, "not_earned", onScreen_->placement);
        } else {
            trace("reward", AdFormat::Rewarded, "earned", onScreen_->placement);
            rewardedVideoRewarded.invoke("Reward", 1);
        }
    }
    // If a reward listener has closed the ad already, closeAd() finds nothing on screen and
    // returns false.
    if (settings_.closeWhenFinished) closeAd();
}

// Closing a rewarded video before finish() has run gives no reward; the closed event comes either
// way.
bool AdNetwork::closeAd() {
    if (!onScreen_) return false;
    const OnScreen shown = *onScreen_;
    // The state is copied and cleared before any event, so a listener finds the screen free and
    // may show the next ad from its handler.
    onScreen_.reset();
    ++showSerial_;
    const bool app = shown.format == AdFormat::AppOpen;
    trace("close", shown.format, shown.finished ? "finished" : "early", shown.placement, app);
    switch (shown.format) {
        case AdFormat::Interstitial:
            interstitialClosed.invoke();
            break;
        case AdFormat::Rewarded:
            rewardedVideoClosed.invoke();
            // The next video loads by itself.
            loadRewarded();
            break;
        case AdFormat::AppOpen: {
            // Moved into a local pointer, which keeps the ad alive through its own event and
            // leaves the member free for another ad shown from there.
            std::shared_ptr<AppOpenAd> ad = std::move(appOpenOnScreen_);
            if (ad) ad->dismissed.invoke();
            break;
        }
        // present() is not called for banners, so this case is here only to complete the switch.
        case AdFormat::Banner:
            break;
    }
    return true;
}

bool AdNetwork::finishAndCloseAd() {
    if (!onScreen_) return false;
    finish();
    // finish() may have closed the ad by itself, so the screen is looked at again. The reward, if
    // any, comes before the closed event.
    if (onScreen_) closeAd();
    return true;
}

// A full-screen ad takes the click ahead of the banner and counts only one. A click on an app-open
// ad is traced but raises no event.
void AdNetwork::click() {
    if (onScreen_) {
        if (onScreen_->clicked) return;
        onScreen_->clicked = true;
        trace("click", onScreen_->format, "clicked", onScreen_->placement,
              onScreen_->format == AdFormat::AppOpen);
        if (onScreen_->format == AdFormat::Interstitial)
            interstitialClicked.invoke();
        else if (onScreen_->format == AdFormat::Rewarded)
            rewardedVideoClicked.invoke("Reward");
        return;
    }
    if (!bannerShowing_) return;
    trace("click", AdFormat::Banner, "clicked");
    bannerClicked.invoke();
}

void AdNetwork::update(double now) {
    // Time never runs backwards here, so a smaller value cannot put off what is already due.
    now_ = std::max(now_, now);
    // What falls due runs in the order it was asked for. What those actions
    // ask for waits for the next update, even with no latency, so that a
    // caller that asks again on every failure cannot hold the frame.
    const std::uint64_t limit = nextPending_;
    for (;;) {
        // The list stays in the order of asking, so the first match is the oldest request, even
        // when a younger one fell due earlier. The small margin absorbs rounding in the sums. Each
        // search starts afresh because an action may have added entries and moved the list in
        // memory.
        auto due = std::find_if(pending_.begin(), pending_.end(), [this, limit](const Pending& p) {
            return p.serial < limit && p.due <= now_ + 1e-9;
        });
        if (due == pending_.end()) return;
        // Taken out and erased before it runs, since the action may add to the list and `due`
        // would then no longer be valid.
        std::function<void()> action = std::move(due->action);
        pending_.erase(due);
        action();
    }
}

// A null network is still handed to setService, but no hook is added for it.
void installAdNetwork(engine::Engine& engine, std::shared_ptr<AdNetwork> network) {
    engine.setService<AdNetwork>(network);
    if (!network) return;
    std::weak_ptr<AdNetwork> weak = network;
    engine.addHook(engine::FramePhase::Input, [weak, &engine] {
        // The locked pointer keeps the network alive through its update, even if a listener drops
        // the last other reference to it.
        if (auto n = weak.lock()) n->update(engine.time().unscaledTimeAsDouble());
    });
}

}  // namespace services
