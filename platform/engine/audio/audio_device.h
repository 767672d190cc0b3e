#pragma once
// Where sounds go. Audio sources ask the device for voices (one playing clip
// each); the device keeps every voice's state and position itself, advanced by
// the frame's real (unscaled) time, so a headless run knows exactly when a
// clip ends and audio keeps playing while the game's time scale is 0. Output
// backends override the hooks to make the voices heard.
//
// Install one per engine with installAudioDevice(); audioDevice() falls back
// to a null device. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/event.h"

namespace engine {

class Engine;

// A voice id is never reused: an id whose voice has ended stays detectably invalid.
using VoiceId = std::uint64_t;
inline constexpr VoiceId kNoVoice = 0;

struct Voice {
    VoiceId id = kNoVoice;
    std::shared_ptr<const AudioClip> clip;
    // 0..1, before the listener volume.
    float volume = 1;
    bool loop = false;
    bool muted = false;
    bool paused = false;
    // Seconds into the clip (within the current pass when looping).
    double position = 0;
};

class AudioDevice {
  public:
    AudioDevice() = default;
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // "null", "recording", "sdl_mixer" (logs and traces name the backend).
    virtual std::string backendName() const = 0;

    // Starts `clip` from its beginning; kNoVoice for a null or empty clip.
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, bool muted);
    // Ends the voice now. Unknown or ended ids are ignored, as in the setters.
    void stop(VoiceId id);
    void setPaused(VoiceId id, bool paused);
    void setVolume(VoiceId id, float volume);
    void setMuted(VoiceId id, bool muted);
    // Turning looping off lets the current pass finish.
    void setLoop(VoiceId id, bool loop);

    // The voice, or null once it has ended or been stopped. Valid until the next call.
    const Voice* voice(VoiceId id) const;
    // The voice exists and is not paused.
    bool isPlaying(VoiceId id) const;
    const std::vector<Voice>& voices() const { return voices_; }

    // The global volume every voice is multiplied by, 0..1.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);
    // What a voice should sound at: 0 when muted, else its volume × the listener volume.
    float audibleVolume(const Voice& voice) const;

    // While suspended (the game in the background) voices neither sound nor advance.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // Moves every unpaused voice on by `seconds` of real time; a voice that
    // reaches its clip's end starts again (looping) or ends.
    void advance(double seconds);

  protected:
    // Output hooks; each runs after the bookkeeping above has changed.
    virtual void onStart(const Voice&) {}
    // Stopped by a request before its end.
    virtual void onStop(const Voice&) {}
    // Reached its clip's end without looping.
    virtual void onEnd(const Voice&) {}
    virtual void onPause(const Voice&) {}
    // Volume, mute or loop changed; audibleVolume() tells the level to use.
    virtual void onChange(const Voice&) {}
    virtual void onListenerVolume() {}
    virtual void onSuspend() {}
    // After each advance(), once ended voices are gone.
    virtual void onAdvance() {}

  private:
    Voice* find(VoiceId id);

    std::vector<Voice> voices_;  // in start order
    VoiceId nextId_ = 1;
    float listenerVolume_ = 1;
    bool suspended_ = false;
};

// Plays nothing, but keeps every voice's state and position: the device of
// headless runs and of machines without sound.
class NullAudioDevice final : public AudioDevice {
  public:
    std::string backendName() const override { return "null"; }
};

// A null device that also writes down what an output backend would be asked.
class RecordingAudioDevice final : public AudioDevice {
  public:
    struct Call {
        // "start", "stop", "end", "pause", "resume", "change", "listener", "suspend", "wake"
        std::string what;
        Voice voice;  // as it was after the call (empty for listener, suspend, wake)
        float audible = 0;
    };
    std::string backendName() const override { return "recording"; }

    const std::vector<Call>& calls() const { return calls_; }
    // One line per call: "start click 0.5", "pause click", "listener 0.25" …
    std::vector<std::string> log() const;
    void clear() { calls_.clear(); }

  protected:
    void onStart(const Voice& v) override { note("start", v); }
    void onStop(const Voice& v) override { note("stop", v); }
    void onEnd(const Voice& v) override { note("end", v); }
    void onPause(const Voice& v) override { note(v.paused ? "pause" : "resume", v); }
    void onChange(const Voice& v) override { note("change", v); }
    void onListenerVolume() override { calls_.push_back({"listener", {}, listenerVolume()}); }
    void onSuspend() override { calls_.push_back({suspended() ? "suspend" : "wake", {}, 0}); }

  private:
    void note(const char* what, const Voice& v) { calls_.push_back({what, v, audibleVolume(v)}); }
    std::vector<Call> calls_;
};

// Makes `device` the engine's audio service (replacing any other), advances it
// at the start of every frame by the frame's unscaled time and suspends it
// while the application is paused.
void installAudioDevice(Engine& engine, std::shared_ptr<AudioDevice> device);
// The engine's device; a null device is installed on first use when there is none.
AudioDevice& audioDevice(Engine& engine);

}  // namespace engine
