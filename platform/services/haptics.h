#pragma once
// Our haptics layer: named patterns played by the device's vibration motor,
// with one switch that turns them all off. The desktop and headless builds
// have no motor; their haptics write each pattern to the run's trace instead
// (kind "haptic", field "type" with the pattern's name), so scripts and tests
// can see what a player would feel. Main thread only.

#include <memory>
#include <optional>
#include <string_view>

namespace services {

// The patterns of the haptics library; the game uses SoftImpact and Failure.
enum class HapticType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

// "Selection", "Success", … "SoftImpact", as written in traces.
std::string_view hapticTypeName(HapticType type);
// The reverse; nullopt for an unknown name.
std::optional<HapticType> hapticTypeFromName(std::string_view name);

class Haptics {
public:
    virtual ~Haptics() = default;

    // The library's switch; on at start. While off every request is dropped.
    void setHapticsActive(bool on) { active_ = on; }
    bool hapticsActive() const { return active_; }

    // Plays the pattern unless the switch is off; true when it was played.
    bool play(HapticType type);

protected:
    virtual void perform(HapticType type) = 0;

private:
    bool active_ = true;
};

// Haptics with no motor: each pattern becomes a trace event.
class TraceHaptics final : public Haptics {
protected:
    void perform(HapticType type) override;
};

// The haptics the game uses; trace haptics until others are installed.
Haptics& haptics();
void installHaptics(std::shared_ptr<Haptics> haptics);

}  // namespace services
