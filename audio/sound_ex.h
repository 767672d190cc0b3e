#pragma once
// The one-line way gameplay plays an effect:
//   SoundEx::Play(SoundManager::Instance()->SoundTable().correct, 1);

#include <memory>

#include "platform/engine/audio/audio_clip.h"

class SoundEx {
public:
    // Sets the effects' volume to `volume` (0..1), then plays `clip` once on
    // the effects source. Muted effects, or a missing clip, play nothing.
    static void Play(const std::shared_ptr<const engine::AudioClip>& clip, float volume);
    // Does nothing.
    static void Stop() {}
};
