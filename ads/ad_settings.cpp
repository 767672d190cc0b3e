#include "ads/ad_settings.h"

#include "platform/engine/prefs/settings.h"

namespace {
constexpr const char* kEnableAds = "enableAds";
constexpr const char* kAdStandIn = "adStandIn";
}  // namespace

void declareAdSettings(engine::Settings& settings) {
    settings.declare(kEnableAds, true,
                     "ads on or off; when left out, the scene's enableAds decides (on in the game)");
    settings.declare(kAdStandIn, true,
                     "with ads on, show a closable stand-in panel (\"Rewarded video\", "
                     "\"Interstitial\") where an ad network would show its ad; off: no ad provider");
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
