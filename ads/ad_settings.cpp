/*
 * Declares the ad settings, adjusts them for headless runs, checks them, and reads them back for
 * the ads code. The order is declareAdSettings, then the settings file, then applyAdRunDefaults,
 * which fills in only what is still unset. The readers use the global store, while the first three
 * functions work on the store passed in, so that must be the global one for a run's values to
 * reach the ads.
 */
#include "ads/ad_settings.h"

#include <cctype>
#include <string>

#include "platform/engine/prefs/settings.h"

namespace {
constexpr const char* kEnableAds = "enableAds";
constexpr const char* kAdStandIn = "adStandIn";
constexpr const char* kAdNetwork = "adNetwork";
constexpr const char* kAdAppKey = "adAppKey";
constexpr const char* kAdTestAppKey = "adTestAppKey";
constexpr const char* kAppOpenTestAdUnit = "appOpenTestAdUnit";
// The simulated network's test app key and app-open test unit.
constexpr const char* kDefaultTestAppKey = "0a1b2c3d4";
constexpr const char* kDefaultAppOpenTestUnit = "sim-app-open-test";

// The fallback serves only an undeclared key. A declared key returns its stored text even when
// that is empty, so callers of adAppKeySetting() must handle an empty result.
std::string stringSetting(const char* key, const char* fallback) {
    const auto& settings = engine::Settings::global();
    return settings.has(key) ? settings.getString(key) : fallback;
}
}  // namespace

void declareAdSettings(engine::Settings& settings) {
    settings.declare(kEnableAds, true,
                     "ads on or off; when left out, the scene's enableAds decides (on in the game), "
                     "and headless runs have ads off");
    settings.declare(kAdNetwork, true,
                     "with ads on, start the ads over the simulated ad network (test ads with a "
                     "countdown and a close button, a banner strip); headless runs: off unless set here");
    settings.declare(kAdStandIn, false,
                     "with ads on and no ad network, show a closable stand-in panel (\"Rewarded video\", "
                     "\"Interstitial\") at once where an ad would show");
    settings.declare(kAdAppKey, "",
                     "app key of the ad-mediation network; empty: the scene's settings entry gives it "
                     "(never logged)");
    settings.declare(kAdTestAppKey, kDefaultTestAppKey,
                     "test app key of the ad-mediation network, 9 hexadecimal digits (never logged)");
    settings.declare(kAppOpenTestAdUnit, kDefaultAppOpenTestUnit,
                     "the app-open ad unit used in every tier when test ads are on");
}

void applyAdRunDefaults(engine::Settings& settings, bool headless) {
    std::string error;
    if (!headless) return;
    // isSet tells a given value from a declared default: a file that sets enableAds to true keeps
    // ads on in a headless run.
    if (!settings.isSet(kEnableAds)) settings.set(kEnableAds, false, error);
    if (!settings.isSet(kAdNetwork)) settings.set(kAdNetwork, false, error);
}

std::string checkAdSettings(const engine::Settings& settings) {
    if (!settings.has(kAdTestAppKey)) return {};
    const std::string key = settings.getString(kAdTestAppKey);
    // Length and characters both count: eight digits fail on length, and nine characters with a g
    // among them fail on the digit test.
    bool hex = key.size() == 9;
    // The cast matters because isxdigit is undefined for a negative char.
    for (char c : key) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    // Names the key but not its value, which must stay out of the log.
    if (!hex) return std::string("setting \"") + kAdTestAppKey + "\" must be 9 hexadecimal digits";
    return {};
}

std::optional<bool> enableAdsSetting() {
    const auto& settings = engine::Settings::global();
    // No value, unlike false, leaves the scene's own switch in force.
    if (!settings.isSet(kEnableAds)) return std::nullopt;
    return settings.getBool(kEnableAds);
}

bool adStandInSetting() {
    const auto& settings = engine::Settings::global();
    return settings.has(kAdStandIn) && settings.getBool(kAdStandIn);
}

bool adNetworkSetting() {
    const auto& settings = engine::Settings::global();
    return settings.has(kAdNetwork) && settings.getBool(kAdNetwork);
}

std::string adAppKeySetting() {
    return stringSetting(kAdAppKey, "");
}

std::string adTestAppKeySetting() {
    return stringSetting(kAdTestAppKey, kDefaultTestAppKey);
}

std::string appOpenTestAdUnitSetting() {
    return stringSetting(kAppOpenTestAdUnit, kDefaultAppOpenTestUnit);
}
