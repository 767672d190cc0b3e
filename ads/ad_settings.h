#pragma once
// The run settings of the ads. The application declares them before it reads
// a settings file.
//
//   "enableAds" (bool): switches the ads on or off, replacing the facade's
//   scene value; when a settings file leaves it out, the scene decides in a
//   window, and a headless run has ads off (tests and autoplay play the flow
//   as if bought, as they always did).
//   "adStandIn" (bool): with ads on, the facade uses the stand-in provider,
//   which shows a closable panel labelled "Rewarded video" or "Interstitial"
//   where an ad network would show its ad. Off, no provider is attached until
//   the SDK start-up brings one. On in a window; off in headless runs (tests
//   and autoplay go on without closing panels) unless a settings file sets it.

#include <optional>

namespace engine {
class Settings;
}

void declareAdSettings(engine::Settings& settings);
// After the settings file is read: a headless run gets ads off and no
// stand-in panels unless the file sets them.
void applyAdRunDefaults(engine::Settings& settings, bool headless);

// The run's "enableAds" when a settings file gave it.
std::optional<bool> enableAdsSetting();
// The run's "adStandIn"; false when it is not declared (tests of the engine alone).
bool adStandInSetting();
