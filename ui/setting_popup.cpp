/*
 * Copies the managers' mute states into the switches on each show, using SetOn() so that toggle
 * listeners are not told, and leaves closing to UIManager.
 */
#include "ui/setting_popup.h"

#include "audio/sound_manager.h"
#include "audio/vibrate_manager.h"
#include "ui/ui_manager.h"

void SettingPopup::Show() {
    UIPopup::Show();
    if (SliceOnOff* s = sliceMusic.get()) s->SetOn(SoundManager::IsMuteMusic());
    if (SliceOnOff* s = sliceSound.get()) s->SetOn(SoundManager::IsMuteSound());
    if (SliceOnOff* s = sliceVibrate.get()) s->SetOn(VibrateManager::IsMute());
}

void SettingPopup::Close() {
    if (UIManager* m = UIManager::Instance()) m->HideSetting();
}
