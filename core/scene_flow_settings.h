#pragma once
// The run settings of the loading screens. The application declares them
// before it reads a settings file.
//
//   "minLoadingTime" (number, default -1): seconds the loading screen stays at
//   least, replacing what the scene sets; negative keeps the scene's value.
//   Tests and headless autoplay set 0.

#include <optional>

namespace engine {
class Settings;
}

void declareSceneFlowSettings(engine::Settings& settings);

// The run's "minLoadingTime" when it is declared and not negative.
std::optional<float> minLoadingTimeSetting(const engine::Settings& settings);
