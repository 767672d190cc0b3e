/*
 * Forwards effects to the sound manager; without an instance nothing plays.
 */
#include "audio/sound_ex.h"

#include "audio/sound_manager.h"

void SoundEx::Play(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
    if (SoundManager* manager = SoundManager::Instance()) manager->PlayEffect(clip, volume);
}
