/*
 * Ties a toggle to one stored mute flag and translates between the toggle's state and "muted".
 * managedFlag reads the flag and writeFlag writes it, each choosing the manager by type. After
 * start, a change runs from the toggle into OnChangeValue, which writes the flag first and then
 * fires on or off.
 */
#include "ui/easy_setting.h"

#include <string>

#include "audio/sound_manager.h"
#include "audio/vibrate_manager.h"
#include "platform/engine/core/log.h"

std::string_view easySettingTypeName(EasySetting::Type type) {
    switch (type) {
        case EasySetting::Type::Sfx: return "Sfx";
        case EasySetting::Type::Music: return "Music";
        case EasySetting::Type::Vibrate: return "Vibrate";
    }
    return "Sfx";
}

bool EasySetting::managedFlag(Type type) {
    switch (type) {
        case Type::Sfx: return SoundManager::IsMuteSound();
        case Type::Music: return SoundManager::IsMuteMusic();
        case Type::Vibrate: return VibrateManager::IsMute();
    }
    return false;
}

void EasySetting::writeFlag(Type type, bool muted) {
    switch (type) {
        case Type::Sfx:
            // With no manager instance the write is skipped.
            if (SoundManager* s = SoundManager::Instance()) s->SetIsMuteSound(muted);
            break;
        case Type::Music:
            if (SoundManager* s = SoundManager::Instance()) s->SetIsMuteMusic(muted);
            break;
        case Type::Vibrate:
            if (VibrateManager* v = VibrateManager::Instance()) v->SetIsMute(muted);
            break;
    }
}

void EasySetting::start() {
    toggle.reset(gameObject().getComponent<engine::Toggle>());
    engine::Toggle* t = toggle.get();
    if (!t) {
        engine::logError("EasySetting on " + gameObject().name() + ": no toggle on the object");
        return;
    }
    engine::Ref<EasySetting> self(this);
    changeSub_ = t->onValueChanged.subscribe([self](bool change) {
        if (EasySetting* s = self.get()) s->OnChangeValue(change);
    });
    const bool flag = managedFlag(type);
    // The flag means muted, so it is inverted unless reverse is set: a muted setting shows as off
    // normally and as on with reverse. OnChangeValue applies the same rule backwards, and the two
    // must stay in step.
    t->setIsOn(reverse ? flag : !flag);
    // Fired directly, so that listeners learn the starting state even if the toggle already had
    // it.
    fire(t->isOn());
}

void EasySetting::onDestroy() {
    if (engine::Toggle* t = toggle.get()) t->onValueChanged.unsubscribe(changeSub_);
}

void EasySetting::OnChangeValue(bool change) {
    writeFlag(type, reverse ? change : !change);
    fire(change);
    engine::log("toggle " + std::string(easySettingTypeName(type)) + ": " +
                (change ? "True" : "False"));
}

void EasySetting::fire(bool state) const {
    if (state)
        on.invoke();
    else
        off.invoke();
}
