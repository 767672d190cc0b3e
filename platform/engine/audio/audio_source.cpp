/*
 * Turns a component's play, pause, stop and volume requests into calls on the engine's audio
 * device, remembering voices by id. The source's own clip has one id and each one-shot has an
 * entry with its volume scale. A voice can end inside the device without notice, so a stored id
 * may be stale; the device ignores such ids, and the one-shot list is pruned before it grows,
 * pauses or resumes. Settings are stored first and then pushed to live voices, so they also hold
 * for the next play.
 */
#include "platform/engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"

namespace engine {

namespace {
// NaN needs its own test: its comparisons are false, so clamp would let it through.
float unit(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

AudioDevice& AudioSource::device() const {
    return audioDevice(engine());
}

// Const because the list is mutable; it drops bookkeeping and leaves the sounds alone.
void AudioSource::prune() const {
    if (oneShots_.empty()) return;
    AudioDevice& d = device();
    std::erase_if(oneShots_, [&d](const OneShot& s) { return !d.voice(s.voice); });
}

void AudioSource::traceAction(const char* action, const AudioClip* clip, float volume) const {
    nlohmann::json fields = {{"action", action}, {"object", gameObject().name()}};
    if (clip) {
        fields["clip"] = clip->name();
        fields["volume"] = volume;
    }
    traceEvent("audio", std::move(fields));
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // One-shots keep their own clips, so the main voice alone is stopped.
    if (main_ != kNoVoice) {
        device().stop(main_);
        main_ = kNoVoice;
    }
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = unit(volume);
    if (main_ == kNoVoice && oneShots_.empty()) return;
    AudioDevice& d = device();
    d.setVolume(main_, volume_);
    // The scale is reapplied to the new volume: a one-shot at scale 0.5 under volume 0.8 goes to
    // 0.4.
    for (const OneShot& s : oneShots_) d.setVolume(s.voice, volume_ * s.scale);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (main_ != kNoVoice) device().setLoop(main_, loop_);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    if (main_ == kNoVoice && oneShots_.empty()) return;
    AudioDevice& d = device();
    d.setMuted(main_, mute_);
    for (const OneShot& s : oneShots_) d.setMuted(s.voice, mute_);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        logWarning("AudioSource on \"" + gameObject().name() + "\" is disabled: play() ignored");
        return;
    }
    AudioDevice& d = device();
    // Without this the old voice would play on with no id left to stop it.
    d.stop(main_);
    main_ = d.play(clip_, volume_, loop_, mute_);
    if (main_ != kNoVoice) traceAction("play", clip_.get(), volume_);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        logWarning("AudioSource on \"" + gameObject().name() +
                   "\" is disabled: playOneShot() ignored");
        return;
    }
    prune();
    float scale = std::max(0.0f, std::isnan(volumeScale) ? 0.0f : volumeScale);
    // Taken before the move empties `clip`; the trace below still needs it.
    const AudioClip* played = clip.get();
    VoiceId id = device().play(std::move(clip), volume_ * scale, false, mute_);
    if (id == kNoVoice) return;
    oneShots_.push_back({id, scale});
    traceAction("playOneShot", played, unit(volume_ * scale));
}

void AudioSource::pause() {
    prune();
    if (main_ == kNoVoice && oneShots_.empty()) return;
    AudioDevice& d = device();
    // Asked before the voices are paused, so a second pause() writes no trace event.
    bool any = isPlaying();
    d.setPaused(main_, true);
    for (const OneShot& s : oneShots_) d.setPaused(s.voice, true);
    if (any) traceAction("pause", nullptr, 0);
}

void AudioSource::unPause() {
    prune();
    if (main_ == kNoVoice && oneShots_.empty()) return;
    AudioDevice& d = device();
    bool any = false;
    auto resume = [&](VoiceId id) {
        if (const Voice* v = d.voice(id); v && v->paused) any = true;
        d.setPaused(id, false);
    };
    resume(main_);
    for (const OneShot& s : oneShots_) resume(s.voice);
    if (any) traceAction("unpause", nullptr, 0);
}

void AudioSource::stop() {
    if (main_ == kNoVoice && oneShots_.empty()) return;
    AudioDevice& d = device();
    // A remembered id may have ended, so the trace depends on finding a live voice.
    bool any = d.voice(main_) != nullptr;
    d.stop(main_);
    main_ = kNoVoice;
    for (const OneShot& s : oneShots_) {
        any = any || d.voice(s.voice);
        d.stop(s.voice);
    }
    oneShots_.clear();
    if (any) traceAction("stop", nullptr, 0);
}

bool AudioSource::isPlaying() const {
    if (main_ == kNoVoice && oneShots_.empty()) return false;
    AudioDevice& d = device();
    if (d.isPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&d](const OneShot& s) { return d.isPlaying(s.voice); });
}

float AudioSource::time() const {
    if (main_ == kNoVoice) return 0;
    const Voice* v = device().voice(main_);
    return v ? static_cast<float>(v->position) : 0.0f;
}

}  // namespace engine
