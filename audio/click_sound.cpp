/*
 * Subscribes to the sibling button's click event at start, plays the table's click for each event,
 * and unsubscribes on destruction.
 */
#include "audio/click_sound.h"

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"

void ClickSound::start() {
    if (!autoInit) return;
    engine::Button* button = getComponent<engine::Button>();
    if (!button) return;
    button_.reset(button);
    // The handle is tested at each click before the component is used.
    subscription_ = button->onClick.subscribe([self = engine::Ref<ClickSound>(this)] {
        if (self) self->Click();
    });
}

void ClickSound::onDestroy() {
    if (engine::Button* b = button_.get()) b->onClick.unsubscribe(subscription_);
}

void ClickSound::Click() {
    if (SoundManager* manager = SoundManager::Instance())
        SoundEx::Play(manager->SoundTable().click, 1);
}
