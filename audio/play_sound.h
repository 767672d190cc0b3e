#pragma once
// A clip set in a scene, played on request: at once, at once with every
// effect faded out some seconds later, or after a delay. Pending timers are
// cancelled when the object is destroyed.

#include <memory>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/object.h"
#include "platform/engine/reactive/reactive.h"

class PlaySound : public engine::Component {
public:
    std::shared_ptr<const engine::AudioClip> audio;
    // The timer started last (empty when none was started).
    engine::Disposable stopSound;

    // Plays `audio` at volume 1 unless effects are muted.
    void Play();
    // Plays now (unless muted), and fades every effect out `sec` seconds of game time later.
    void PlayOnSeconds(float sec);
    // Plays after `sec` seconds of game time, unless effects are muted by then.
    void DelayPlaySound(float sec);
    // Cancels the timer started last.
    void Dispose();

    std::string typeName() const override { return "PlaySound"; }

protected:
    void onDestroy() override { Dispose(); }
};
