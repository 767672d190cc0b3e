/*
 * Passes the global volume through to the current engine's audio device and keeps no copy, so a
 * volume set under one engine does not carry to another.
 */
#include "platform/engine/audio/audio_listener.h"

#include <cassert>

#include "platform/engine/audio/audio_device.h"
#include "platform/engine/core/engine.h"

namespace engine {

float AudioListener::volume() {
    assert(Engine::current() && "AudioListener needs a running engine");
    return audioDevice(*Engine::current()).listenerVolume();
}

void AudioListener::setVolume(float volume) {
    assert(Engine::current() && "AudioListener needs a running engine");
    audioDevice(*Engine::current()).setListenerVolume(volume);
}

}  // namespace engine
