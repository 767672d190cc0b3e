#pragma once
// A toggle that stands for one of the player's switches: sound effects, music
// or vibration. At start it takes the toggle on its own object, sets it from
// the stored flag and fires `on` or `off`; from then on every change of the
// toggle writes the flag through at once. With `reverse` the toggle on means
// muted; without it, toggle on means the setting is enabled.

#include <cstdint>
#include <string_view>

#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_toggle.h"

class EasySetting : public engine::Component {
public:
    enum class Type : std::int32_t { Sfx = 0, Music = 1, Vibrate = 2 };

    Type type = Type::Sfx;
    // Taken from the object at start.
    engine::Ref<engine::Toggle> toggle;
    bool reverse = false;
    // Fired with the toggle's state: `on` while it is on, `off` while it is off.
    engine::CallbackList on;
    engine::CallbackList off;

    // Writes the managed flag from the toggle's new state and fires on or off.
    void OnChangeValue(bool change);

    std::string typeName() const override { return "EasySetting"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    static bool managedFlag(Type type);
    static void writeFlag(Type type, bool muted);
    void fire(bool state) const;
    engine::SubscriptionId changeSub_ = 0;
};

// "Sfx", "Music", "Vibrate".
std::string_view easySettingTypeName(EasySetting::Type type);
