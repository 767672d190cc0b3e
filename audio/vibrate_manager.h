#pragma once
// Haptics of the game, switched off by the stored "vibrate" flag (1 = off,
// absent = on). Patterns go to the haptics layer (platform/services).

#include "core/ombrel_common_singleton.h"
#include "platform/services/haptics.h"

class VibrateManager : public Ombrel::Common::Singleton<VibrateManager> {
public:
    static constexpr const char* kVibrateKey = "vibrate";

    // The value last written through SetIsMute.
    bool isMute = false;

    // Stored "vibrate" equals 1.
    static bool IsMute();
    void SetIsMute(bool value);

    // Plays the pattern unless vibration is off.
    void Haptic(services::HapticType type);
    // Does nothing.
    void Haptic() {}

    std::string typeName() const override { return "VibrateManager"; }
};
