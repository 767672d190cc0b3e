#pragma once
// The audio device over SDL_mixer: every voice plays on a mixer channel of
// its own, from a chunk converted once per clip to the sound card's format.
// The voice bookkeeping (state, position, ends) is the engine's, as on the
// null device, so game code sees the same timings with and without sound.
//
// Only one can be open at a time (SDL_mixer is process-wide). Main thread only.

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/audio/audio_device.h"

struct Mix_Chunk;

namespace engine {
class Settings;
}

namespace sdl {

struct AudioSettings {
    bool enabled = true;
    // Hz.
    int sampleRate = 44100;
    // Sample frames per mixing buffer: smaller is quicker to react, larger safer from drop-outs.
    int bufferFrames = 1024;
    // Voices that can sound at once; more are tracked but silent.
    int mixChannels = 32;

    // Declares "audioEnabled", "audioSampleRate", "audioBufferFrames" and "audioChannels".
    static void declare(engine::Settings& settings);
    static AudioSettings fromSettings(const engine::Settings& settings);
};

class SdlAudioDevice final : public engine::AudioDevice {
  public:
    // Opens the sound card; null with `error` set when there is none (no card,
    // a CI machine, another device already open, settings out of range).
    static std::shared_ptr<SdlAudioDevice> open(const AudioSettings& settings, std::string& error);
    ~SdlAudioDevice() override;

    std::string backendName() const override { return "sdl_mixer"; }

    // The mixer channel a voice sounds on, or -1 (ended, or no channel was free).
    int channelOf(engine::VoiceId voice) const;
    // Clips converted and kept.
    std::size_t cachedClips() const { return cache_.size(); }

  protected:
    void onStart(const engine::Voice& voice) override;
    void onStop(const engine::Voice& voice) override;
    void onEnd(const engine::Voice& voice) override;
    void onPause(const engine::Voice& voice) override;
    void onChange(const engine::Voice& voice) override;
    void onListenerVolume() override;
    void onSuspend() override;
    void onAdvance() override;

  private:
    struct Cached {
        std::weak_ptr<const engine::AudioClip> clip;
        std::vector<std::uint8_t> pcm;  // in the card's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    struct Playing {
        int channel = -1;
        bool loop = false;  // as the channel was last told
    };

    explicit SdlAudioDevice(int channels);
    // Puts the voice on a mixer channel; its clip's samples are made.
    void startOn(const engine::Voice& voice);
    Mix_Chunk* chunkFor(const std::shared_ptr<const engine::AudioClip>& clip);
    void applyVolume(const engine::Voice& voice, int channel) const;
    void release(engine::VoiceId voice);

    int frequency_ = 0;
    std::uint16_t format_ = 0;
    int cardChannels_ = 0;
    std::unordered_map<std::uint64_t, Cached> cache_;  // by clip id
    std::unordered_map<engine::VoiceId, Playing> playing_;
    std::vector<engine::VoiceId> channelOwner_;  // by mixer channel
    // Clips whose samples are still being made, off the main thread, by clip
    // id; and the voices that start sounding once theirs are (at the next
    // advance after that).
    std::unordered_map<std::uint64_t, std::shared_future<void>> making_;
    std::unordered_map<engine::VoiceId, std::shared_future<void>> waiting_;
    bool warnedFull_ = false;
};

// The SDL_mixer device, or the null device (with a logged warning saying why)
// when sound is switched off or the card cannot be opened. Never fails.
std::shared_ptr<engine::AudioDevice> openAudioDevice(const AudioSettings& settings);

}  // namespace sdl
