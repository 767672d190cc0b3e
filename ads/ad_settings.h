#pragma once
// The run settings of the ads. The application declares them before it reads
// a settings file.
//
//   "enableAds" (bool): switches the ads on or off, replacing the facade's
//   scene value; when a settings file leaves it out, the scene decides.
//   "adStandIn" (bool, default true): with ads on, the facade uses the
//   stand-in provider, which shows a closable panel labelled "Rewarded video"
//   or "Interstitial" where an ad network would show its ad. Off, no provider
//   is attached until the SDK start-up brings one.

#include <optional>

namespace engine {
class Settings;
}

void declareAdSettings(engine::Settings& settings);

// The run's "enableAds" when a settings file gave it.
std::optional<bool> enableAdsSetting();
// The run's "adStandIn"; false when it is not declared (tests of the engine alone).
bool adStandInSetting();
