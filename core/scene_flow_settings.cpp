/*
 * Declares the run setting that overrides how long a loading screen stays, and reads it back as an
 * optional, where nullopt means that the scene's own value stands.
 */
#include "core/scene_flow_settings.h"

#include "platform/engine/prefs/settings.h"

namespace {
constexpr const char* kMinLoadingTime = "minLoadingTime";
}  // namespace

void declareSceneFlowSettings(engine::Settings& settings) {
    settings.declare(kMinLoadingTime, -1,
                     "seconds the loading screen stays at least (negative: as the scene sets it)");
}

std::optional<float> minLoadingTimeSetting(const engine::Settings& settings) {
    if (!settings.has(kMinLoadingTime)) return std::nullopt;
    double value = settings.getNumber(kMinLoadingTime);
    if (value < 0) return std::nullopt;
    return static_cast<float>(value);
}
