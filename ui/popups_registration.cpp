/*
 * Describes the popups, dialogs, settings controls and their manager to the component registry.
 * Records and enums are added ahead of the components that use them, and a base class ahead of
 * those derived from it where both are listed here. Three separate families appear, rooted in
 * UIPopup, BasePopUp and BaseDialog, and a few components stand outside them. Each string is the
 * name asset files use for a type, member or operation and must stay as it is when the C++ side is
 * renamed.
 */
#include "ui/popups_registration.h"

#include "platform/engine/assets/registry.h"
#include "platform/engine/ui/ui_toggle.h"
#include "ui/back_close.h"
#include "ui/base_dialog.h"
#include "ui/cheat_popup.h"
#include "ui/easy_setting.h"
#include "ui/base_pop_up.h"
#include "ui/consent_dialog.h"
#include "ui/dialog_manager.h"
#include "ui/level_bonus_popup.h"
#include "ui/rate_game_dialog.h"
#include "ui/rate_popup.h"
#include "ui/main_popup.h"
#include "ui/setting_popup.h"
#include "ui/settings_dialog.h"
#include "ui/slice_on_off.h"
#include "ui/tool.h"
#include "ui/transition_popup.h"
#include "ui/ui_manager.h"
#include "ui/win_popup.h"

void registerPopupComponents(engine::ComponentRegistry& r) {
    using Property = UIManager::PopupProperty;
    // One entry of UIManager::popupProperties. popup is a link to an object, while prefab is read
    // as a value.
    r.registerRecord<Property>("UIManager.PopupProperty")
        .ref("popup", &Property::popup)
        .field("prefab", &Property::prefab);
    // Registered under its owner's name with a dot, as Data is nested in Tool; the Tool entry
    // further down takes it through its data field.
    r.registerRecord<Tool::Data>("Tool.Data")
        .field("levelType", &Tool::Data::levelType)
        .ref("graphic", &Tool::Data::graphic);
    // Needed by BasePopUp::typeClosePopUp; a new way of closing must be named here before a file
    // can choose it.
    r.registerEnum<TypeClosePopUp>("TypeClosePopUp",
                                   {{"ClickUpToClose", TypeClosePopUp::ClickUpToClose},
                                    {"ClickButtonToClose", TypeClosePopUp::ClickButtonToClose},
                                    {"None", TypeClosePopUp::None}});

    r.add<UIManager>("UIManager")
        .field("popupProperties", &UIManager::popupProperties)
        .op("ShowSetting", &UIManager::ShowSetting)
        .op("HideSetting", &UIManager::HideSetting);
    // Show and Hide are virtual, so these two entries also serve derived popups: called on a
    // MainPopup, they run MainPopup's own versions.
    r.add<UIPopup>("UIPopup")
        .field("isInScene", &UIPopup::isInScene)
        .op("Show", &UIPopup::Show)
        .op("Hide", &UIPopup::Hide);
    // isBuyHint is left out because it is state of the running level, reset by every Init.
    // GetFreeBrain has an empty body, yet a callback list that names it still finds an operation
    // to call.
    r.add<MainPopup>("MainPopup")
        .base<UIPopup>()
        .ref("levelLabel", &MainPopup::levelLabel)
        .ref("levelTitle", &MainPopup::levelTitle)
        .ref("hintButton", &MainPopup::hintButton)
        .op("ShowHint", &MainPopup::ShowHint)
        .op("NextLevelWithAds", &MainPopup::NextLevelWithAds)
        .op("GetFreeBrain", &MainPopup::GetFreeBrain)
        .op("ShowTutorial", &MainPopup::ShowTutorial)
        .op("DestroyHintHand", &MainPopup::DestroyHintHand);
    // Adds no members, but needs its own entry so that files can name the type.
    r.add<LevelBonusPopup>("LevelBonusPopup").base<UIPopup>();
    r.add<Tool>("Tool").base<UIPopup>().field("data", &Tool::data);
    // Operation names follow the members letter for letter, so a callback has to say "CLearEffect"
    // with its capital L.
    r.add<WinPopup>("WinPopup")
        .base<UIPopup>()
        .field("winAnimation", &WinPopup::winAnimation)
        .ref("titleWin", &WinPopup::titleWin)
        .ref("playSound", &WinPopup::playSound)
        .op("BtnNext", &WinPopup::BtnNext)
        .op("GetFreeBrain", &WinPopup::GetFreeBrain)
        .op("ShowEffect", &WinPopup::ShowEffect)
        .op("CLearEffect", &WinPopup::CLearEffect);
    r.add<TransitionPopup>("TransitionPopup")
        .base<UIPopup>()
        .ref("image", &TransitionPopup::image)
        .field("duration", &TransitionPopup::duration);

    // A different class from UIPopup, in spite of the similar name. Its base, BehaviourController,
    // is not added here but by registerEffectsComponents, so this entry relies on that function
    // being run as well.
    r.add<BasePopUp>("BasePopUp")
        .base<BehaviourController>()
        .ref("BtnExit", &BasePopUp::BtnExit)
        .field("typeClosePopUp", &BasePopUp::typeClosePopUp)
        .op("OnActive", &BasePopUp::OnActive)
        .op("ClosePopUp", &BasePopUp::ClosePopUp);
    // Third step of a chain: BehaviourController, BasePopUp, BasePopupInScene. Only opening is new
    // here; closing is registered on BasePopUp.
    r.add<BasePopupInScene>("BasePopupInScene")
        .base<BasePopUp>()
        .op("OpenPopUp", &BasePopupInScene::OpenPopUp);
    // Root of the dialogs below: RateGameDialog, ConsentDialog and SettingsDialog name it as their
    // base and list only what they add.
    r.add<BaseDialog>("BaseDialog")
        .ref("mainPanel", &BaseDialog::mainPanel)
        .field("isAnim", &BaseDialog::isAnim)
        .field("isStack", &BaseDialog::isStack)
        .op("Show", &BaseDialog::Show)
        .op("Hide", &BaseDialog::Hide)
        .op("DestroyBox", &BaseDialog::DestroyBox);
    r.add<RateGameDialog>("RateGameDialog")
        .base<BaseDialog>()
        .ref("starButton", &RateGameDialog::starButton)
        .field("yellowStar", &RateGameDialog::yellowStar)
        .field("grayStar", &RateGameDialog::grayStar)
        .op("OnClickRate", &RateGameDialog::OnClickRate)
        .op("OnClickMaybeLater", &RateGameDialog::OnClickMaybeLater);
    // No operations of its own; the three buttons are linked as references instead.
    r.add<ConsentDialog>("ConsentDialog")
        .base<BaseDialog>()
        .ref("buttonYes", &ConsentDialog::buttonYes)
        .ref("buttonNo", &ConsentDialog::buttonNo)
        .ref("buttonPrivacyPolicy", &ConsentDialog::buttonPrivacyPolicy);
    // Unlike RateGameDialog this names no base, so it lists its own Close and gets nothing from
    // BaseDialog or UIPopup.
    r.add<RatePopup>("RatePopup")
        .field("starOff", &RatePopup::starOff)
        .field("starOn", &RatePopup::starOn)
        .ref("stars", &RatePopup::stars)
        .op("RateNow", &RatePopup::RateNow)
        .op("Later", &RatePopup::Later)
        .op("Close", &RatePopup::Close);
    r.add<DialogManager>("DialogManager")
        .field("enableInAppReview", &DialogManager::enableInAppReview)
        .field("packageName", &DialogManager::packageName)
        .field("appleAppId", &DialogManager::appleAppId)
        .op("OpenRateGame", &DialogManager::OpenRateGame)
        .op("OpenSettingsGame", &DialogManager::OpenSettingsGame)
        .op("OpenConsentFlow", &DialogManager::OpenConsentFlow);

    // Built on the engine's own Toggle, which is not registered in this function.
    r.add<SliceOnOff>("SliceOnOff")
        .base<engine::Toggle>()
        .ref("circle", &SliceOnOff::circle)
        .ref("bgSlice", &SliceOnOff::bgSlice)
        .ref("pointOn", &SliceOnOff::pointOn)
        .ref("pointOff", &SliceOnOff::pointOff)
        .ref("status", &SliceOnOff::status)
        .op("SetOn", &SliceOnOff::SetOn);
    // Must come before EasySetting, whose settingType field holds one of these names.
    r.registerEnum<EasySetting::Type>("EasySetting.Type", {{"Sfx", EasySetting::Type::Sfx},
                                                            {"Music", EasySetting::Type::Music},
                                                            {"Vibrate", EasySetting::Type::Vibrate}});
    // The authored name "settingType" fills the member called type. on and off are lists of
    // operations to call, so they use callbacks and not field.
    r.add<EasySetting>("EasySetting")
        .field("settingType", &EasySetting::type)
        .field("reverse", &EasySetting::reverse)
        .callbacks("on", &EasySetting::on)
        .callbacks("off", &EasySetting::off);
    // Belongs to the UIPopup family, while SettingsDialog below covers similar settings as a
    // BaseDialog; a new setting may concern both.
    r.add<SettingPopup>("SettingPopup")
        .base<UIPopup>()
        .ref("sliceMusic", &SettingPopup::sliceMusic)
        .ref("sliceSound", &SettingPopup::sliceSound)
        .ref("sliceVibrate", &SettingPopup::sliceVibrate)
        .op("Close", &SettingPopup::Close);
    r.add<SettingsDialog>("SettingsDialog")
        .base<BaseDialog>()
        .ref("soundToggle", &SettingsDialog::soundToggle)
        .ref("vibrationToggle", &SettingsDialog::vibrationToggle)
        .ref("soundToggleOffGraphic", &SettingsDialog::soundToggleOffGraphic)
        .ref("soundToggleOnGraphic", &SettingsDialog::soundToggleOnGraphic)
        .ref("vibrationToggleOffGraphic", &SettingsDialog::vibrationToggleOffGraphic)
        .ref("vibrationToggleOnGraphic", &SettingsDialog::vibrationToggleOnGraphic);
    r.add<BackClose>("BackClose").base<BackObj>().callbacks("onBack", &BackClose::onBack);
    // Names no base, so its Open and Close are listed here and not taken from UIPopup.
    r.add<CheatPopup>("CheatPopup")
        .ref("Scroll", &CheatPopup::Scroll)
        .field("levelKeys", &CheatPopup::levelKeys)
        .op("Open", &CheatPopup::Open)
        .op("Close", &CheatPopup::Close);
    // Its Open is an operation of the button itself, separate from CheatPopup's operation of the
    // same name; a callback reaches one or the other by the component it targets.
    r.add<CheatButton>("CheatButton").ref("panel", &CheatButton::panel).op("Open", &CheatButton::Open);
}
