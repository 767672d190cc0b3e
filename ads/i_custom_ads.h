#pragma once
// What the ads facade asks of an ad provider (the mediation provider, or the
// stand-in that shows labelled panels), and the enums the two share.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tovani::Ads {

enum class BannerPosition : std::int32_t { TOP = 0, BOTTOM = 1 };
enum class BannerType : std::int32_t { Banner = 0, SmartBanner = 1, Adaptive = 2 };
// NetworkA is the network of the app-open ads; Mediation the ad-mediation SDK.
enum class SupportedAdvertisers : std::int32_t { None = 0, NetworkA = 1, NetworkB = 2, Mediation = 3 };
enum class SupportedPlatforms : std::int32_t { Android = 0, IOS = 1, Windows = 2 };

// Account and ad-unit identifiers of one platform (build settings).
struct AdvertiserSettings {
    SupportedPlatforms platform = SupportedPlatforms::Android;
    std::string appId;
    std::string idBanner;
    std::string idInterstitial;
    std::string idRewarded;

    AdvertiserSettings() = default;
    AdvertiserSettings(SupportedPlatforms platform, std::string appId, std::string idBanner,
                       std::string idInterstitial, std::string idRewarded)
        : platform(platform),
          appId(std::move(appId)),
          idBanner(std::move(idBanner)),
          idInterstitial(std::move(idInterstitial)),
          idRewarded(std::move(idRewarded)) {}
};

// Gets whether the reward was earned.
using CompleteMethod = std::function<void(bool)>;
using InterstitialClosed = std::function<void()>;
using BannerDisplayResult = std::function<void(bool, BannerPosition, BannerType)>;

class ICustomAds {
public:
    virtual ~ICustomAds() = default;

    virtual void InitializeAds(const std::vector<AdvertiserSettings>& PlatformSettings,
                               bool enableTestAd, bool enableDebugger, bool enableConsent) = 0;
    virtual bool IsRewardVideoAvailable() = 0;
    // True when a video is being shown; `CompleteMethod(true)` only once the reward is earned.
    virtual bool ShowRewardVideo(CompleteMethod complete, const std::string& Placement) = 0;
    virtual bool IsInterstitialAvailable() = 0;
    // True when an interstitial is being shown; `closed` runs when it closes,
    // or at once when none is shown.
    virtual bool ShowInterstitial(InterstitialClosed closed, const std::string& Placement,
                                  bool autoDisableLoading) = 0;
    virtual bool IsBannerAvailable() = 0;
    virtual void ShowBanner(BannerPosition position, BannerType bannerType,
                            BannerDisplayResult DisplayResult) = 0;
    virtual void HideBanner() = 0;
    // How the facade's log lines name the provider.
    virtual std::string ProviderName() const = 0;
};

}  // namespace Tovani::Ads
