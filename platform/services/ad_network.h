#pragma once
// Our simulated ad network: it stands where the ad-mediation SDK (interstitial,
// rewarded video, banner) and the app-open ad SDK would be, with the
// operations and events the game's providers use, and nothing of a real
// network inside. What it does is decided by its settings, so that every path
// of the providers can be reached on purpose: how often a load fills, how long
// a load takes, how many loads and shows fail, whether a rewarded video ends
// without its reward, whether the player clicks.
//
// Time: the network runs on real (unscaled) seconds given to update(), as an
// outside SDK would (the game's time scale does not reach it). Its random
// draws come from its own seeded generator, so a headless run repeats.
//
// A full-screen ad, once shown, plays for `adSeconds`; then it has finished
// (a rewarded video has earned its reward) and waits to be closed, or closes
// by itself when `closeWhenFinished` is set (headless runs). closeAd() closes
// it at any time; closed before its end, a rewarded video earns nothing.
//
// Every request, load, show, close, reward, click and impression is written to
// the run's trace as kind "ad" with "action" (request, load, show, close,
// reward, click, impression), "format" (banner, interstitial, rewarded,
// app_open), "outcome", and "placement" or "unit" where there is one. App keys
// are never written anywhere.
//
// Main thread only: events are raised from the calls and from update().

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/event.h"

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace services {

struct AdNetworkSettings {
    // Share of loads that get an ad (0 to 1); the others report "no fill".
    double fillRate = 1;
    // Seconds from a load request to its result.
    double loadLatencySeconds = 0.5;
    // The first this many loads of each format fail with a network error.
    int loadFailures = 0;
    // The first this many shows of each format fail to show.
    int showFailures = 0;
    // Every rewarded video ends without its reward.
    bool closedWithoutReward = false;
    // The player clicks every full-screen ad halfway through, and every banner once.
    bool clicks = false;
    // Seconds a full-screen ad plays before it has finished.
    double adSeconds = 5;
    // Seed of the fill draws.
    std::uint32_t seed = 1;
    // Ad units that never fill (app-open tiers, say).
    std::vector<std::string> noFillUnits;
    // A finished ad closes by itself (headless runs).
    bool closeWhenFinished = false;
};

// Declares "adFillRate", "adLoadLatencySeconds", "adLoadFailures",
// "adShowFailures", "adClosedWithoutReward", "adClicks", "adDurationSeconds",
// "adSeed" and "adNoFillUnits" with the defaults above; before a settings file is read.
void declareAdNetworkSettings(engine::Settings& settings);
// The declared values; one out of range sets `error`, naming the key, and gives nullopt.
std::optional<AdNetworkSettings> readAdNetworkSettings(const engine::Settings& settings,
                                                       std::string& error);

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
const char* adFormatName(AdFormat format);

struct AdError {
    int code = 0;
    std::string description;
};

// Error codes the network reports.
namespace AdErrorCode {
constexpr int NotStarted = 508;
constexpr int NoFill = 509;
constexpr int Network = 520;
constexpr int ShowFailed = 524;
constexpr int NotReady = 525;
}  // namespace AdErrorCode

class AdNetwork;

// One loaded app-open ad. Its events are raised while it is shown.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
public:
    engine::Event<> presented;
    engine::Event<> dismissed;
    engine::Event<AdError> failedToPresent;
    engine::Event<> impressionRecorded;
    // Currency code and value of what the impression earned.
    engine::Event<std::string, double> paid;

    const std::string& adUnit() const { return unit_; }
    // Puts the ad on screen; fails (failedToPresent) when another full-screen
    // ad is up, when this one was shown already, or by the settings.
    void show();

private:
    friend class AdNetwork;
    AppOpenAd(AdNetwork* network, std::string unit) : network_(network), unit_(std::move(unit)) {}
    AdNetwork* network_;
    std::string unit_;
    bool used_ = false;
};

class AdNetwork {
public:
    explicit AdNetwork(AdNetworkSettings settings = {});

    const AdNetworkSettings& settings() const { return settings_; }

    // --- the mediation SDK ------------------------------------------------
    std::string pluginVersion() const { return "sim-1.0"; }
    // Callbacks are always delivered on the main thread; kept for the record.
    void setClientSideCallbacks(bool on) { clientSideCallbacks_ = on; }
    std::string advertisingId() const { return "00000000-0000-0000-0000-000000000000"; }
    // Logs what an integration check would find.
    void validateIntegration();
    void trackNetworkState(bool on) { trackNetwork_ = on; }
    void setConsent(bool consent);
    bool consent() const { return consent_; }
    // An empty key leaves the network unstarted: every load fails with NotStarted.
    void start(const std::string& appKey);
    bool started() const { return started_; }
    // Whether the key it was started with is `key` (the key itself is never shown).
    bool startedWith(const std::string& key) const { return started_ && key == appKey_; }

    void loadBanner(bool atBottom);
    void destroyBanner();
    bool bannerShowing() const { return bannerShowing_; }
    bool bannerAtBottom() const { return bannerAtBottom_; }

    void loadInterstitial();
    bool isInterstitialReady() const { return interstitialReady_; }
    void showInterstitial(const std::string& placement);

    // Rewarded videos load by themselves once the network has started.
    bool isRewardedVideoAvailable() const { return rewardedReady_; }
    void showRewardedVideo(const std::string& placement);

    void onApplicationPause(bool paused) { paused_ = paused; }
    bool applicationPaused() const { return paused_; }

    engine::Event<> bannerLoaded;
    engine::Event<AdError> bannerLoadFailed;
    engine::Event<> bannerClicked;
    engine::Event<> interstitialReady;
    engine::Event<AdError> interstitialLoadFailed;
    engine::Event<> interstitialShowSucceeded;
    engine::Event<AdError> interstitialShowFailed;
    engine::Event<> interstitialClicked;
    engine::Event<> interstitialClosed;
    engine::Event<bool> rewardedAvailabilityChanged;
    // Reward name and amount.
    engine::Event<std::string, int> rewardedVideoRewarded;
    engine::Event<> rewardedVideoClosed;
    engine::Event<AdError> rewardedVideoShowFailed;
    engine::Event<std::string> rewardedVideoClicked;

    // --- the app-open SDK -------------------------------------------------
    using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    void startAppOpen(std::function<void()> done);
    // `done` gets the ad, or no ad and the error.
    void loadAppOpenAd(const std::string& adUnit, AppOpenLoaded done);

    // --- what is on screen ------------------------------------------------
    struct OnScreen {
        AdFormat format = AdFormat::Interstitial;
        std::string placement;  // the ad unit of an app-open ad
        double shownAt = 0;
        bool finished = false;  // played to its end
        bool clicked = false;
    };
    const std::optional<OnScreen>& onScreen() const { return onScreen_; }
    // Seconds left of the ad on screen (0 once it has finished).
    double secondsLeft() const;
    // Closes the full-screen ad on screen; false when there is none.
    bool closeAd();
    // Plays the ad on screen to its end, then closes it; false when there is none.
    bool finishAndCloseAd();
    // The player clicks the ad on screen (or the banner with no ad up).
    void click();

    // Runs what is due at `now` (real seconds): load results, the end of the
    // ad on screen, clicks. Call every frame.
    void update(double now);
    double now() const { return now_; }

private:
    friend class AppOpenAd;
    struct Pending {
        double due = 0;
        std::uint64_t serial = 0;
        std::function<void()> action;
    };
    void after(double seconds, std::function<void()> action);
    // Decides a load of `format` (from `unit`): nullopt when it fills.
    std::optional<AdError> decideLoad(AdFormat format, const std::string& unit);
    std::optional<AdError> decideShow(AdFormat format);
    void trace(const char* action, AdFormat format, const std::string& outcome,
               const std::string& placement = {}, bool unit = false) const;
    void present(AdFormat format, const std::string& placement);
    void finish();
    void loadRewarded();
    void showAppOpen(AppOpenAd& ad);
    double draw();

    AdNetworkSettings settings_;
    std::uint64_t rng_;
    double now_ = 0;
    std::vector<Pending> pending_;
    std::uint64_t nextPending_ = 0;
    bool clientSideCallbacks_ = false;
    bool trackNetwork_ = false;
    bool consent_ = false;
    bool started_ = false;
    std::string appKey_;
    bool paused_ = false;
    bool bannerShowing_ = false;
    bool bannerAtBottom_ = true;
    bool bannerLoading_ = false;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    bool rewardedReady_ = false;
    bool rewardedLoading_ = false;
    int loadsFailed_[4] = {0, 0, 0, 0};
    int showsFailed_[4] = {0, 0, 0, 0};
    std::optional<OnScreen> onScreen_;
    std::shared_ptr<AppOpenAd> appOpenOnScreen_;
    std::uint64_t showSerial_ = 0;
};

// UTC wall-clock time, as the app-open ads read it for the age of an ad.
class UtcClock {
public:
    virtual ~UtcClock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
};
class SystemUtcClock final : public UtcClock {
public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::now();
    }
};
// Stands still until moved (tests).
class ManualUtcClock final : public UtcClock {
public:
    std::chrono::system_clock::time_point now() const override { return at; }
    std::chrono::system_clock::time_point at{std::chrono::hours(24 * 365 * 56)};
};

// Makes `network` the engine's AdNetwork service and updates it at the start
// of every frame, on the engine's unscaled time.
void installAdNetwork(engine::Engine& engine, std::shared_ptr<AdNetwork> network);

}  // namespace services
