#pragma once
// The stand-alone settings dialog (resource "UI/SettingDialog", opened with
// DialogManager::OpenSettingsGame()). It keeps two switches of its own in the
// stored preferences, "SOUND_ON" and "VIBRATION_ON" (1 on, absent on), saved
// at once, and applies them to the global audio volume and to the haptics
// layer. It leaves the sound manager's mute flags alone. Every enable applies
// the stored switches again.

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_toggle.h"
#include "ui/base_dialog.h"

class SettingsDialog : public BaseDialog {
public:
    static constexpr const char* SOUND_ON = "SOUND_ON";
    static constexpr const char* VIBRATION_ON = "VIBRATION_ON";

    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Toggle> vibrationToggle;
    engine::Ref<engine::GameObject> soundToggleOffGraphic;
    engine::Ref<engine::GameObject> soundToggleOnGraphic;
    engine::Ref<engine::GameObject> vibrationToggleOffGraphic;
    engine::Ref<engine::GameObject> vibrationToggleOnGraphic;

    static bool SoundOn();
    static void SetSoundOn(bool value);
    static bool VibrationOn();
    static void SetVibrationOn(bool value);

    // The dialog, made from its resource on first use; null (with an error)
    // when it cannot be made.
    static SettingsDialog* Setup();

    void OnStart() override;
    void SetSoundToggle(bool value);
    void SetVibrationToggle(bool value);

    std::string typeName() const override { return "SettingsDialog"; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::SubscriptionId soundSub_ = 0, vibrationSub_ = 0;
};
