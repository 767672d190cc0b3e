#pragma once
// The run settings of the ads. The application declares them before it reads
// a settings file.
//
//   "enableAds" (bool): switches the ads on or off, replacing the facade's
//   scene value; when a settings file leaves it out, the scene decides in a
//   window, and a headless run has ads off (tests and autoplay play the flow
//   as if bought, as they always did).
//   "adNetwork" (bool): with ads on, the facade attaches the mediation
//   provider over the simulated ad network at start, and the app-open ads
//   start too, as the SDK start-up will once the network is reachable. On in
//   a window; off in headless runs unless a settings file sets it.
//   "adStandIn" (bool): with ads on and no ad network, the facade uses the
//   stand-in provider: a closable panel where an ad would show, at once, with
//   no loading or fill. Off by default (headless test scripts ask for it).
//   "adAppKey" (text): the mediation network's app key; empty, the scene's
//   settings entry gives it. "adTestAppKey" (9 hexadecimal digits): the test
//   app key used when the facade asks for test ads. Neither is ever logged.
//   "appOpenTestAdUnit" (text): the app-open test ad unit used in every tier
//   with test ads.

#include <optional>
#include <string>

namespace engine {
class Settings;
}

void declareAdSettings(engine::Settings& settings);
// After the settings file is read: a headless run gets ads off and no ad
// network unless the file sets them.
void applyAdRunDefaults(engine::Settings& settings, bool headless);
// The ad settings that a settings file may get wrong: "adTestAppKey" must be 9
// hexadecimal digits. Empty when all is well, else the error naming the key.
std::string checkAdSettings(const engine::Settings& settings);

// The run's "enableAds" when a settings file gave it.
std::optional<bool> enableAdsSetting();
// The run's "adStandIn"; false when it is not declared (tests of the engine alone).
bool adStandInSetting();
// The run's "adNetwork"; false when it is not declared.
bool adNetworkSetting();
// "adAppKey" ("" when not declared or not set: the scene's entry decides).
std::string adAppKeySetting();
// "adTestAppKey", or its built-in default when not declared.
std::string adTestAppKeySetting();
// "appOpenTestAdUnit", or its built-in default when not declared.
std::string appOpenTestAdUnitSetting();
