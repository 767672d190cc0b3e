#pragma once
// Stand-in for the ads facade until it lands: it behaves as the facade does
// with ads switched off (interstitials close at once, rewarded videos grant at
// once) and writes a trace event of kind "ad" with "action" ("interstitial" or
// "rewarded") and "placement".

#include <functional>
#include <string>

#include "core/tovani_singleton.h"

class Advertisements : public Tovani::Singleton<Advertisements> {
public:
    void ShowInterstitial(std::function<void()> InterstitialClosed, const std::string& Placement,
                          bool autoDisableLoading);
    // Returns whether a video was shown (never, here).
    bool ShowRewardedVideo(std::function<void(bool)> CompleteMethod, const std::string& Placement);

    static std::string FullName() { return "Tovani.Ads.Advertisements"; }
    std::string typeName() const override { return "Advertisements"; }
};
