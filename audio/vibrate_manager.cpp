/*
 * Keeps the vibration switch in the preferences and consults it before each pattern.
 */
#include "audio/vibrate_manager.h"

#include "platform/engine/prefs/prefs.h"

bool VibrateManager::IsMute() {
    return engine::preferences().getInt(kVibrateKey, 0) == 1;
}

void VibrateManager::SetIsMute(bool value) {
    isMute = value;
    engine::preferences().setInt(kVibrateKey, value ? 1 : 0);
}

void VibrateManager::Haptic(services::HapticType type) {
    // The stored flag decides here, not the `isMute` field.
    if (IsMute()) return;
    services::haptics().play(type);
}
