/*
 * Translates pattern names both ways and keeps the one installed haptics object, through which
 * play() checks the switch before calling perform().
 */
#include "platform/services/haptics.h"

#include <array>
#include <utility>

#include "platform/engine/core/trace.h"

namespace services {

namespace {

constexpr std::array<std::pair<HapticType, std::string_view>, 9> kNames{{
    {HapticType::Selection, "Selection"},
    {HapticType::Success, "Success"},
    {HapticType::Warning, "Warning"},
    {HapticType::Failure, "Failure"},
    {HapticType::LightImpact, "LightImpact"},
    {HapticType::MediumImpact, "MediumImpact"},
    {HapticType::HeavyImpact, "HeavyImpact"},
    {HapticType::RigidImpact, "RigidImpact"},
    {HapticType::SoftImpact, "SoftImpact"},
}};

std::shared_ptr<Haptics>& installed() {
    static std::shared_ptr<Haptics> haptics = std::make_shared<TraceHaptics>();
    return haptics;
}

}  // namespace

std::string_view hapticTypeName(HapticType type) {
    for (auto& [t, name] : kNames)
        if (t == type) return name;
    // Reached for a value outside the table; "Unknown" does not convert back, as
    // hapticTypeFromName() gives nullopt for it.
    return "Unknown";
}

std::optional<HapticType> hapticTypeFromName(std::string_view name) {
    for (auto& [t, n] : kNames)
        if (n == name) return t;
    return std::nullopt;
}

bool Haptics::play(HapticType type) {
    if (!active_) return false;
    perform(type);
    return true;
}

void TraceHaptics::perform(HapticType type) {
    engine::traceEvent("haptic", {{"type", std::string(hapticTypeName(type))}});
}

Haptics& haptics() {
    // The reference does not share ownership, so do not keep it across installHaptics().
    return *installed();
}

void installHaptics(std::shared_ptr<Haptics> haptics) {
    // Null brings the trace haptics back, so haptics() has an object to return. The switch belongs
    // to each object and does not carry over.
    installed() = haptics ? std::move(haptics) : std::make_shared<TraceHaptics>();
}

}  // namespace services
