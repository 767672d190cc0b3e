/*
 * Plays one clip now or from a timer; both timer methods keep their subscription in the same field
 * and tie it to the object.
 */
#include "audio/play_sound.h"

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"

void PlaySound::Play() {
    if (!SoundManager::IsMuteSound()) SoundEx::Play(audio, 1);
}

void PlaySound::PlayOnSeconds(float sec) {
    Play();
    stopSound = engine::timer(sec).subscribe([](std::int64_t) {
        // The fade acts on the shared effects source, so other effects still playing end too.
        if (SoundManager* manager = SoundManager::Instance()) manager->StopSound();
    });
    stopSound.addTo(gameObject());
}

void PlaySound::DelayPlaySound(float sec) {
    stopSound = engine::timer(sec).subscribe([self = engine::Ref<PlaySound>(this)](std::int64_t) {
        if (self) self->Play();
    });
    stopSound.addTo(gameObject());
}

void PlaySound::Dispose() {
    stopSound.dispose();
}
