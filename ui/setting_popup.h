#pragma once
// The in-level settings popup: sound, music and vibration switches. It is
// opened with UIManager::ShowSetting() and closed with HideSetting(), which
// asks for the "Hide Setting" interstitial first. Each show puts the switches
// where the sound and vibration managers stand; a switch in its on position
// stands for muted. The switches themselves write through an EasySetting on
// each (the popup attaches no action to them).

#include "platform/engine/core/handle.h"
#include "ui/slice_on_off.h"
#include "ui/ui_popup.h"

class SettingPopup : public UIPopup {
public:
    engine::Ref<SliceOnOff> sliceMusic;
    engine::Ref<SliceOnOff> sliceSound;
    engine::Ref<SliceOnOff> sliceVibrate;

    void Show() override;
    // The close button and the back key: UIManager::HideSetting().
    void Close();

    std::string typeName() const override { return "SettingPopup"; }
};
