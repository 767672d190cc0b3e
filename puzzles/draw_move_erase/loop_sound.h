#pragma once
// The shared looping effect source of erasers and pencils
// (GameManager::eraserSound): started and paused only while sound is on, and
// only when that changes something.

namespace engine {
class AudioSource;
}

// Plays `source` unless sound is muted, it is missing or it plays already.
void PlayLoopSound(engine::AudioSource* source);
// Pauses `source` unless sound is muted, it is missing or it is silent.
void PauseLoopSound(engine::AudioSource* source);
