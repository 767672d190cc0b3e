#include "ads/ad_settings.h"

#include <string>

#include "platform/engine/prefs/settings.h"

namespace {
constexpr const char* kEnableAds = "enableAds";
constexpr const char* kAdStandIn = "adStandIn";
}  // namespace

void declareAdSettings(engine::Settings& settings) {
    settings.declare(kEnableAds, true,
                     "ads on or off; when left out, the scene's enableAds decides (on in the game), "
                     "and headless runs have ads off");
    settings.declare(kAdStandIn, true,
                     "with ads on, show a closable stand-in panel (\"Rewarded video\", "
                     "\"Interstitial\") where an ad network would show its ad; off: no ad provider; "
                     "headless runs: off unless set here");
}

void applyAdRunDefaults(engine::Settings& settings, bool headless) {
    std::string error;
    if (!headless) return;
    if (!settings.isSet(kEnableAds)) settings.set(kEnableAds, false, error);
    if (!settings.isSet(kAdStandIn)) settings.set(kAdStandIn, false, error);
}

std::optional<bool> enableAdsSetting() {
    const auto& settings = engine::Settings::global();
    if (!settings.isSet(kEnableAds)) return std::nullopt;
    return settings.getBool(kEnableAds);
}

bool adStandInSetting() {
    const auto& settings = engine::Settings::global();
    return settings.has(kAdStandIn) && settings.getBool(kAdStandIn);
}
