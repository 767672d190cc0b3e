#pragma once
// A component that plays clips through the engine's audio device: one clip of
// its own (play, pause, stop, loop) and any number of one-shots on top, all
// under the source's volume and mute. Volume and mute changes reach sounds
// already playing, one-shots included; stop() ends them all. Disabling or
// destroying the source stops it.
//
// Play, pause and stop are written to the trace as "audio" events.

#include <memory>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_device.h"
#include "platform/engine/core/object.h"

namespace engine {

class AudioSource : public Component {
  public:
    std::string typeName() const override { return "AudioSource"; }

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops the old one (one-shots go on).
    void setClip(std::shared_ptr<const AudioClip> clip);
    // 0..1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    // A muted source keeps playing, silently: unmuting makes it heard again.
    bool mute() const { return mute_; }
    void setMute(bool mute);

    // Plays the clip from its beginning (a missing clip plays nothing).
    void play();
    // Holds the clip and the one-shots where they are.
    void pause();
    void unPause();
    // Ends the clip and every one-shot.
    void stop();
    // Plays `clip` once at volume × volumeScale, alongside whatever plays.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    // Something of this source is sounding (or muted but running), not paused.
    bool isPlaying() const;
    // Seconds into the source's own clip; 0 when it is not playing.
    float time() const;

  protected:
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

  private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    AudioDevice& device() const;
    // Forgets voices that have ended.
    void prune() const;
    void traceAction(const char* action, const AudioClip* clip, float volume) const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    VoiceId main_ = kNoVoice;
    mutable std::vector<OneShot> oneShots_;
};

}  // namespace engine
