/*
 * Both functions check the state first, so callers may repeat them freely; while muted, neither
 * touches the source.
 */
#include "puzzles/draw_move_erase/loop_sound.h"

#include "audio/sound_manager.h"
#include "platform/engine/audio/audio_source.h"

void PlayLoopSound(engine::AudioSource* source) {
    if (SoundManager::IsMuteSound() || !source || source->isPlaying()) return;
    source->play();
}

void PauseLoopSound(engine::AudioSource* source) {
    if (SoundManager::IsMuteSound() || !source || !source->isPlaying()) return;
    source->pause();
}
