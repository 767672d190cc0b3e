/*
 * Plays the engine's voices through SDL_mixer. The base device keeps the voices and their clock
 * and calls the on... hooks; this class mirrors them on mixer channels. A starting voice goes
 * through startOn, which gets a converted chunk from chunkFor and takes a free channel, unless its
 * clip is still being made: then it waits in waiting_ until onAdvance finds the samples ready.
 * playing_ maps voices to channels and channelOwner_ maps back, so the two must change together. A
 * voice without a channel is simply silent.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "platform/engine/core/log.h"
#include "platform/engine/prefs/settings.h"
#include "platform/sdl/library_output.h"

namespace sdl {

using engine::AudioClip;
using engine::kNoVoice;
using engine::Voice;
using engine::VoiceId;

namespace {

// SDL_mixer keeps one device for the whole process.
bool deviceOpen = false;

std::string sdlError() {
    const char* e = SDL_GetError();
    return (e && *e) ? e : "unknown SDL error";
}

bool inRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

}  // namespace

void AudioSettings::declare(engine::Settings& s) {
    // Defaults come from a default-built AudioSettings, so they are written down in one place
    // only.
    AudioSettings d;
    s.declare("audioEnabled", d.enabled,
              "play sound through the sound card (false: silent, as headless)");
    s.declare("audioSampleRate", d.sampleRate, "sound card sample rate, Hz (8000 to 96000)");
    s.declare("audioBufferFrames", d.bufferFrames, "sample frames per mixing buffer (256 to 8192)");
    s.declare("audioChannels", d.mixChannels, "sounds that can play at once (1 to 256)");
}

// The names must match those in declare. Fractions are cut off, and ranges are left for
// SdlAudioDevice::open to check.
AudioSettings AudioSettings::fromSettings(const engine::Settings& s) {
    AudioSettings a;
    a.enabled = s.getBool("audioEnabled");
    a.sampleRate = static_cast<int>(s.getNumber("audioSampleRate"));
    a.bufferFrames = static_cast<int>(s.getNumber("audioBufferFrames"));
    a.mixChannels = static_cast<int>(s.getNumber("audioChannels"));
    return a;
}

// Returns null with `error` set on failure. The settings are checked before SDL is touched, and
// deviceOpen is set only once the card is open.
std::shared_ptr<SdlAudioDevice> SdlAudioDevice::open(const AudioSettings& settings,
                                                     std::string& error) {
    if (!inRange(settings.sampleRate, 8000, 96000)) {
        error = "audioSampleRate must be from 8000 to 96000";
        return nullptr;
    }
    if (!inRange(settings.bufferFrames, 256, 8192)) {
        error = "audioBufferFrames must be from 256 to 8192";
        return nullptr;
    }
    if (!inRange(settings.mixChannels, 1, 256)) {
        error = "audioChannels must be from 1 to 256";
        return nullptr;
    }
    // The mixer's channels belong to the whole process, so a second device would fight over them
    // with the first.
    if (deviceOpen) {
        error = "the audio device is already open";
        return nullptr;
    }
    // Without a card the sound library prints its own lines; ours is the one below.
    bool opened = false;
    withoutLibraryOutput([&] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = "cannot start SDL audio: " + sdlError();
            return;
        }
        if (Mix_OpenAudio(settings.sampleRate, AUDIO_S16SYS, 2, settings.bufferFrames) != 0) {
            error = "cannot open the sound card: " + std::string(Mix_GetError());
            // Undoes the start above, so a failed open leaves the audio subsystem as it was.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        opened = true;
    });
    if (!opened) return nullptr;
    deviceOpen = true;
    // The mixer returns how many channels it really has, and channelOwner_ is sized by that.
    std::shared_ptr<SdlAudioDevice> device(
        new SdlAudioDevice(Mix_AllocateChannels(settings.mixChannels)));
    // The card may run at another rate or channel count than was asked for; chunkFor converts
    // clips to the values read here.
    Mix_QuerySpec(&device->frequency_, &device->format_, &device->cardChannels_);
    const char* driver = SDL_GetCurrentAudioDriver();
    engine::log("Audio: SDL_mixer on \"" + std::string(driver ? driver : "?") + "\", " +
                std::to_string(device->frequency_) + " Hz, " +
                std::to_string(device->cardChannels_) + " channels, " +
                std::to_string(device->channelOwner_.size()) + " voices");
    return device;
}

SdlAudioDevice::SdlAudioDevice(int channels)
    : channelOwner_(static_cast<std::size_t>(std::max(channels, 0)), kNoVoice) {}

SdlAudioDevice::~SdlAudioDevice() {
    // The order matters: sound stops before the chunks it reads are freed, and chunks are freed
    // while the mixer is still open. deviceOpen is cleared last, so that a new device can be
    // opened.
    Mix_HaltChannel(-1);
    for (auto& [id, c] : cache_) Mix_FreeChunk(c.chunk);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

int SdlAudioDevice::channelOf(VoiceId voice) const {
    auto it = playing_.find(voice);
    return it == playing_.end() ? -1 : it->second.channel;
}

// Converts a whole clip to the card's format once and keeps it under the clip's id. Returns null,
// after a warning, when that is not possible.
Mix_Chunk* SdlAudioDevice::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = cache_.find(clip->id()); it != cache_.end()) return it->second.chunk;
    const auto& samples = clip->samples();
    // Keeps the byte count below within an int: at most 268,435,455 samples of 4 bytes, about half
    // of INT_MAX.
    if (samples.size() > static_cast<std::size_t>(INT_MAX / 8)) {
        engine::logWarning("Audio: clip \"" + clip->name() + "\" is too long to play");
        return nullptr;
    }
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), clip->sampleRate(),
                           format_, static_cast<Uint8>(cardChannels_), frequency_);
    Cached cached;
    // The cache does not keep the clip alive; onAdvance drops the entry once its last owner is
    // gone.
    cached.clip = clip;
    // The flush pushes out what the converter still holds back, so the available size read next
    // covers the whole clip.
    bool ok = stream &&
              SDL_AudioStreamPut(stream, samples.data(),
                                 static_cast<int>(samples.size() * sizeof(float))) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        cached.pcm.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        ok = SDL_AudioStreamGet(stream, cached.pcm.data(), static_cast<int>(cached.pcm.size())) ==
             static_cast<int>(cached.pcm.size());
    }
    if (stream) SDL_FreeAudioStream(stream);
    if (ok && !cached.pcm.empty())
        cached.chunk = Mix_QuickLoad_RAW(cached.pcm.data(), static_cast<Uint32>(cached.pcm.size()));
    if (!cached.chunk) {
        engine::logWarning("Audio: cannot convert clip \"" + clip->name() + "\": " + sdlError());
        return nullptr;
    }
    Mix_Chunk* chunk = cached.chunk;
    // The chunk points into the vector's buffer, which moving the vector keeps.
    cache_.emplace(clip->id(), std::move(cached));
    return chunk;
}

void SdlAudioDevice::applyVolume(const Voice& voice, int channel) const {
    // The mixer's scale runs to 128, so an audible volume of 0.5 is set as 64.
    Mix_Volume(channel, static_cast<int>(std::lround(audibleVolume(voice) * MIX_MAX_VOLUME)));
}

// Forgets the voice's channel without stopping its sound. A second call for the same voice does
// nothing, which matters when startOn has already released a voice that ends later.
void SdlAudioDevice::release(VoiceId voice) {
    auto it = playing_.find(voice);
    if (it == playing_.end()) return;
    if (channelOwner_[static_cast<std::size_t>(it->second.channel)] == voice)
        channelOwner_[static_cast<std::size_t>(it->second.channel)] = kNoVoice;
    playing_.erase(it);
}

void SdlAudioDevice::onStart(const Voice& voice) {
    // A clip synthesised when needed is made on a thread of its own: the
    // voice keeps time from now and sounds once its samples are there.
    if (!voice.clip->ready() && !cache_.count(voice.clip->id())) {
        // One future per clip, so voices started while it is being made share a single thread. As
        // making_ keeps a copy, stopping a waiting voice does not block: dropping the last future
        // of an async task would wait for it.
        std::shared_future<void>& made = making_[voice.clip->id()];
        if (!made.valid())
            made = std::async(std::launch::async, [clip = voice.clip] { clip->samples(); }).share();
        waiting_[voice.id] = made;
        return;
    }
    startOn(voice);
}

void SdlAudioDevice::startOn(const Voice& voice) {
    Mix_Chunk* chunk = chunkFor(voice.clip);
    if (!chunk) return;
    // Asks for any free channel; the mixer answers -1 when all are busy.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) {
        // The voice still runs, silently, so game timing does not depend on the card.
        if (!warnedFull_)
            engine::logWarning("Audio: every mixer channel is busy; \"" + voice.clip->name() +
                               "\" is not heard");
        // Warns once, not for every sound that finds no channel.
        warnedFull_ = true;
        return;
    }
    // The mixer may have finished a voice that our clock has not ended yet.
    if (VoiceId old = channelOwner_[static_cast<std::size_t>(channel)]; old != kNoVoice)
        release(old);
    // A voice that starts held starts silent, so the mixer cannot sound a
    // moment of it between the play and the pause.
    bool held = voice.paused || suspended();
    if (held)
        Mix_Volume(channel, 0);
    else
        applyVolume(voice, channel);
    // -1 repeats without end, 0 plays the clip once.
    if (Mix_PlayChannel(channel, chunk, voice.loop ? -1 : 0) < 0) {
        engine::logWarning("Audio: cannot play \"" + voice.clip->name() +
                           "\": " + std::string(Mix_GetError()));
        return;
    }
    if (held) {
        Mix_Pause(channel);
        // The real volume is set while the channel is paused, so a later resume needs no other
        // step.
        applyVolume(voice, channel);
    }
    channelOwner_[static_cast<std::size_t>(channel)] = voice.id;
    // The flag records how the channel was started, not what the voice wants now; onChange and
    // onAdvance act on the difference.
    playing_[voice.id] = {channel, voice.loop};
}

void SdlAudioDevice::onStop(const Voice& voice) {
    // Otherwise onAdvance would still hold an entry for a voice that is over. The halt comes
    // before release, which forgets the channel.
    waiting_.erase(voice.id);
    int channel = channelOf(voice.id);
    if (channel >= 0) Mix_HaltChannel(channel);
    release(voice.id);
}

void SdlAudioDevice::onEnd(const Voice& voice) {
    waiting_.erase(voice.id);
    // Not halted: the card is a little behind our clock, and the tail is still sounding.
    release(voice.id);
}

void SdlAudioDevice::onPause(const Voice& voice) {
    int channel = channelOf(voice.id);
    // A voice still waiting for samples has no channel yet; startOn reads its paused state when it
    // begins.
    if (channel < 0) return;
    // A voice unpaused while the device is suspended stays silent here, and onSuspend resumes it
    // afterwards.
    if (voice.paused)
        Mix_Pause(channel);
    else if (!suspended())
        Mix_Resume(channel);
}

void SdlAudioDevice::onChange(const Voice& voice) {
    auto it = playing_.find(voice.id);
    if (it == playing_.end()) return;
    int channel = it->second.channel;
    applyVolume(voice, channel);
    if (it->second.loop) {
        if (voice.loop) {
            // Cancels a stop set earlier, if looping was switched off and on again within one
            // pass.
            Mix_ExpireChannel(channel, -1);
        } else {
            // Let the pass that is sounding finish, then stop.
            double left = voice.clip->length() - voice.position;
            // Milliseconds left: a 2 s clip at 1.25 s gives 750. At least 1, because the mixer
            // takes 0 as no limit and would loop on.
            Mix_ExpireChannel(channel, std::max(1, static_cast<int>(std::lround(left * 1000))));
        }
    }
    // A channel started without looping that should now loop is restarted in
    // onAdvance once its pass has ended.
}

void SdlAudioDevice::onListenerVolume() {
    for (auto& [id, p] : playing_)
        if (const Voice* v = voice(id)) applyVolume(*v, p.channel);
}

void SdlAudioDevice::onSuspend() {
    // suspended() already gives the new state. On return, voices that were paused on their own
    // stay paused.
    for (auto& [id, p] : playing_) {
        const Voice* v = voice(id);
        if (suspended())
            Mix_Pause(p.channel);
        else if (v && !v->paused)
            Mix_Resume(p.channel);
    }
}

// Starts waiting voices whose samples are ready, restarts voices that were switched to looping,
// then frees unused chunks.
void SdlAudioDevice::onAdvance() {
    auto isMade = [](const std::shared_future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (!isMade(it->second)) {
            ++it;
            continue;
        }
        const VoiceId id = it->first;
        // Erased before the start, so each voice is tried once, even if no channel is free. A
        // voice that no longer exists is skipped.
        it = waiting_.erase(it);
        if (const Voice* v = voice(id)) startOn(*v);
    }
    // Only finished tasks are dropped, so this does not hold up the caller.
    std::erase_if(making_, [&](const auto& entry) { return isMade(entry.second); });
    for (auto& [id, p] : playing_) {
        const Voice* v = voice(id);
        // Restarts only a voice that should loop, was started without looping and whose single
        // pass has ended in the mixer; anything paused or suspended waits for a later call.
        if (!v || !v->loop || p.loop || v->paused || suspended() || Mix_Playing(p.channel))
            continue;
        if (auto it = cache_.find(v->clip->id()); it != cache_.end()) {
            applyVolume(*v, p.channel);
            Mix_PlayChannel(p.channel, it->second.chunk, -1);
            p.loop = true;
        }
    }
    // Clips nobody holds any more: Mix_FreeChunk also halts a tail still sounding.
    for (auto it = cache_.begin(); it != cache_.end();) {
        // The chunk must go before its entry, which owns the samples the chunk points to.
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

// Does not return null: when sound is switched off or the card cannot be opened, a silent device
// takes its place and the game runs on.
std::shared_ptr<engine::AudioDevice> openAudioDevice(const AudioSettings& settings) {
    if (!settings.enabled) {
        engine::log("Audio: switched off (audioEnabled is false); playing without sound");
        return std::make_shared<engine::NullAudioDevice>();
    }
    std::string error;
    if (auto device = SdlAudioDevice::open(settings, error)) return device;
    engine::logWarning("Audio: no sound device (" + error + "); playing without sound");
    return std::make_shared<engine::NullAudioDevice>();
}

}  // namespace sdl
