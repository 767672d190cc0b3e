#pragma once
// Stand-in for the sound manager, the effect player and the haptics until they
// land in audio/. Each call is recorded so tests can see it. Swap each call
// for the real one:
//   standin::PlayEffect("clap", 1)  -> SoundEx::Play(SoundManager::Instance()->SoundTable().clap,
//   1) standin::StopSound()            -> SoundManager::Instance()->StopSound()
//   standin::InitSound()            -> SoundManager::Instance()->Init()
//   standin::Haptic(HapticType::X)  -> VibrateManager::Instance()->Haptic(services::HapticType::X)

#include <string>
#include <vector>

namespace standin {

enum class HapticType { SoftImpact, Failure };

// Plays the sound table's clip of that name once on the effects source.
void PlayEffect(const std::string& clip, float volume);
// Fades the effects out.
void StopSound();
// Runs the sound manager's start-up again.
void InitSound();
void Haptic(HapticType type);

// Every call so far, in order: "effect:clap", "stop", "init", "haptic:Failure".
std::vector<std::string>& audioCalls();

}  // namespace standin
