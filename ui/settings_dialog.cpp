/*
 * Keeps the sound and vibration switches, their stored values and their effects in agreement. Both
 * a player's click and OnStart() end in SetSoundToggle() or SetVibrationToggle(), which store the
 * value, update the toggle and its graphics, then apply it to the audio volume or haptics.
 */
#include "ui/settings_dialog.h"

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/services/haptics.h"
#include "ui/dialog_manager.h"

namespace {
bool readSwitch(const char* key) {
    // A missing key reads as 1, hence on; a stored value other than 1 reads as off.
    return engine::preferences().getInt(key, 1) == 1;
}
void writeSwitch(const char* key, bool value) {
    engine::Preferences& prefs = engine::preferences();
    prefs.setInt(key, value ? 1 : 0);
    prefs.save();
}
// Exactly one graphic of the pair is active after this; either may be missing.
void showPair(engine::GameObject* on, engine::GameObject* off, bool value) {
    if (on) on->setActive(value);
    if (off) off->setActive(!value);
}
}  // namespace

bool SettingsDialog::SoundOn() { return readSwitch(SOUND_ON); }
void SettingsDialog::SetSoundOn(bool value) { writeSwitch(SOUND_ON, value); }
bool SettingsDialog::VibrationOn() { return readSwitch(VIBRATION_ON); }
void SettingsDialog::SetVibrationOn(bool value) { writeSwitch(VIBRATION_ON, value); }

SettingsDialog* SettingsDialog::Setup() {
    DialogManager* manager = DialogManager::Instance();
    return manager ? dynamic_cast<SettingsDialog*>(manager->SettingsDialog()) : nullptr;
}

void SettingsDialog::awake() {
    BaseDialog::awake();
    // The listeners capture a handle, so a toggle that outlives the dialog calls nothing.
    engine::Ref<SettingsDialog> self(this);
    if (engine::Toggle* t = soundToggle.get())
        soundSub_ = t->onValueChanged.subscribe([self](bool on) {
            if (SettingsDialog* d = self.get()) d->SetSoundToggle(on);
        });
    if (engine::Toggle* t = vibrationToggle.get())
        vibrationSub_ = t->onValueChanged.subscribe([self](bool on) {
            if (SettingsDialog* d = self.get()) d->SetVibrationToggle(on);
        });
}

void SettingsDialog::onDestroy() {
    if (engine::Toggle* t = soundToggle.get()) t->onValueChanged.unsubscribe(soundSub_);
    if (engine::Toggle* t = vibrationToggle.get()) t->onValueChanged.unsubscribe(vibrationSub_);
}

void SettingsDialog::OnStart() {
    BaseDialog::OnStart();
    // Goes through the same path as a click, so the stored value is also written back: on a first
    // run, the absent key becomes 1.
    SetSoundToggle(SoundOn());
    SetVibrationToggle(VibrationOn());
}

void SettingsDialog::SetSoundToggle(bool value) {
    SetSoundOn(value);
    // The false argument keeps the toggle's listeners quiet. This method is itself called from
    // onValueChanged, so notifying here would call it again.
    if (engine::Toggle* t = soundToggle.get()) t->setIsOn(value, false);
    showPair(soundToggleOnGraphic.get(), soundToggleOffGraphic.get(), value);
    engine::AudioListener::setVolume(value ? 1.0f : 0.0f);
}

void SettingsDialog::SetVibrationToggle(bool value) {
    SetVibrationOn(value);
    if (engine::Toggle* t = vibrationToggle.get()) t->setIsOn(value, false);
    showPair(vibrationToggleOnGraphic.get(), vibrationToggleOffGraphic.get(), value);
    services::haptics().setHapticsActive(value);
}
