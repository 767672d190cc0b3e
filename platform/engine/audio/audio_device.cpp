/*
 * Keeps the list of live voices and moves their positions on by frame time, telling the backend
 * through the on... methods. Control calls find a voice by id, ignore unknown ids and requests
 * that change nothing, and update the state before notifying. Once installed, the device is driven
 * by the engine: a frame hook calls advance() and the pause event calls setSuspended().
 */
#include "platform/engine/audio/audio_device.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {

// NaN needs its own test because std::clamp would pass it through, and a stored NaN never equals
// itself, so the setters' no-change checks would fail.
float unit(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Frame deltas summed in floating point fall a hair short of a clip length that
// is a whole number of frames; this keeps such a clip ending on its frame.
constexpr double kEndSlack = 1e-9;

// The engine-side wiring of the installed device, kept as a service of its own
// so that a second install replaces the device but not the frame hook.
struct AudioWiring {
    Engine::HookId hook = 0;
    SubscriptionId pauseSub = 0;
};

}  // namespace

// The pointer aims into voices_, so it holds only until a voice is added or removed.
Voice* AudioDevice::find(VoiceId id) {
    if (id == kNoVoice) return nullptr;
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

const Voice* AudioDevice::voice(VoiceId id) const {
    return const_cast<AudioDevice*>(this)->find(id);
}

// Looks only at the voice's own pause flag: a muted voice, or one on a suspended device, still
// counts as playing.
bool AudioDevice::isPlaying(VoiceId id) const {
    const Voice* v = voice(id);
    return v && !v->paused;
}

VoiceId AudioDevice::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                          bool muted) {
    // Refusing empty clips also keeps a zero length out of the fmod in advance().
    if (!clip || clip->frames() == 0) return kNoVoice;
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.volume = unit(volume);
    v.loop = loop;
    v.muted = muted;
    voices_.push_back(v);
    onStart(voices_.back());
    return v.id;
}

void AudioDevice::stop(VoiceId id) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (id == kNoVoice || it == voices_.end()) return;
    // Moved out before the erase so that onStop still gets the whole voice while the list no
    // longer holds it.
    Voice gone = std::move(*it);
    voices_.erase(it);
    onStop(gone);
}

void AudioDevice::setPaused(VoiceId id, bool paused) {
    Voice* v = find(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    onPause(*v);
}

void AudioDevice::setVolume(VoiceId id, float volume) {
    Voice* v = find(id);
    // Compares the clamped value, so asking for 1.5 when the volume is already 1 is no change.
    if (!v || v->volume == unit(volume)) return;
    v->volume = unit(volume);
    onChange(*v);
}

void AudioDevice::setMuted(VoiceId id, bool muted) {
    Voice* v = find(id);
    if (!v || v->muted == muted) return;
    v->muted = muted;
    onChange(*v);
}

void AudioDevice::setLoop(VoiceId id, bool loop) {
    Voice* v = find(id);
    if (!v || v->loop == loop) return;
    v->loop = loop;
    onChange(*v);
}

void AudioDevice::setListenerVolume(float volume) {
    if (listenerVolume_ == unit(volume)) return;
    listenerVolume_ = unit(volume);
    onListenerVolume();
}

// Volumes multiply: a voice at 0.5 under a listener at 0.5 is heard at 0.25. Muting leaves the
// stored volume alone, so unmuting restores it.
float AudioDevice::audibleVolume(const Voice& v) const {
    return v.muted ? 0.0f : v.volume * listenerVolume_;
}

void AudioDevice::setSuspended(bool suspended) {
    if (suspended_ == suspended) return;
    suspended_ = suspended;
    onSuspend();
}

void AudioDevice::advance(double seconds) {
    // Written as a negation so that NaN is caught along with zero and negative steps. onAdvance
    // still runs, though no position moves.
    if (suspended_ || !(seconds > 0)) {
        onAdvance();
        return;
    }
    std::vector<Voice> ended;
    std::vector<Voice> kept;
    kept.reserve(voices_.size());
    for (Voice& v : voices_) {
        if (!v.paused) {
            v.position += seconds;
            double length = v.clip->length();
            if (v.position + kEndSlack >= length) {
                if (v.loop) {
                    // Keeps the overshoot so the loop stays in time: a 2 s clip at 1.9 s advanced
                    // by 0.5 s reaches 2.4 and continues from 0.4.
                    v.position = std::fmod(v.position, length);
                    // A position just short of the end passes the slack test but is unchanged by
                    // fmod, so it is set to the start here.
                    if (length - v.position <= kEndSlack) v.position = 0;
                } else {
                    ended.push_back(std::move(v));
                    continue;
                }
            }
        }
        kept.push_back(std::move(v));
    }
    // The voices were moved out of voices_ in the loop, so the list is restored before onEnd runs
    // and no longer contains the ended ones.
    voices_ = std::move(kept);
    for (const Voice& v : ended) onEnd(v);
    ended.clear();  // lets go of clips nobody else holds before the backend looks
    onAdvance();
}

// Gives one line per recorded call, such as "start step 0.5 loop" for a looping clip named step
// heard at 0.5.
std::vector<std::string> RecordingAudioDevice::log() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) {
        std::ostringstream line;
        line << c.what;
        if (c.voice.clip) line << ' ' << c.voice.clip->name();
        if (c.what == "start" || c.what == "change" || c.what == "listener")
            line << ' ' << c.audible;
        if (c.voice.clip && (c.what == "start" || c.what == "change") && c.voice.loop)
            line << " loop";
        out.push_back(line.str());
    }
    return out;
}

void installAudioDevice(Engine& engine, std::shared_ptr<AudioDevice> device) {
    engine.setService<AudioDevice>(std::move(device));
    // The hooks look the device up each time they run, so those from the first install already
    // reach the new one. Adding them again would advance it twice a frame.
    if (engine.service<AudioWiring>()) return;
    auto wiring = std::make_shared<AudioWiring>();
    Engine* eng = &engine;
    // Input phase: the first of the frame after the clock, so game code sees
    // positions and ends as of this frame's time.
    wiring->hook = engine.addHook(FramePhase::Input, [eng] {
        if (auto* d = eng->service<AudioDevice>()) d->advance(eng->time().unscaledDeltaTime());
    });
    wiring->pauseSub = engine.pauseChanged.subscribe([eng](bool paused) {
        if (auto* d = eng->service<AudioDevice>()) d->setSuspended(paused);
    });
    engine.setService<AudioWiring>(wiring);
}

// Installs a silent device when there is none, so callers always get a reference and later calls
// find the same device.
AudioDevice& audioDevice(Engine& engine) {
    if (auto* d = engine.service<AudioDevice>()) return *d;
    installAudioDevice(engine, std::make_shared<NullAudioDevice>());
    return *engine.service<AudioDevice>();
}

}  // namespace engine
