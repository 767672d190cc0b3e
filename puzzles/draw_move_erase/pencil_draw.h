#pragma once
// A pencil that traces a fixed path inside a win animation: its trail
// renderer draws the line. Level assets wire Draw() into their callback
// lists; no code calls it.

#include <vector>

#include "audio/play_sound.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

class PencilDraw : public engine::Component {
public:
    // Seconds of the pause before and after the trace.
    static constexpr float kPause = 0.25f;

    // The path, at least one point; the pencil goes through each in turn.
    std::vector<engine::Ref<engine::GameObject>> movePoints;
    // Not played by this class.
    engine::Ref<::PlaySound> playSoundDraw;
    // Its clip is played once at the end.
    engine::Ref<::PlaySound> playSoundWin;
    // Run at the end of the trace.
    engine::CallbackList onComplete;
    // The shared looping effect source (GameManager::eraserSound), taken when created.
    engine::Ref<engine::AudioSource> source;

    // Puts the pencil at the first point, shows it and traces the path:
    // 0.25 s, then 2 ÷ N seconds per segment, then 0.25 s, then the end.
    void Draw();
    // Plays source unless sound is muted or it plays already.
    void PlaySound();
    // Pauses source unless sound is muted or it is silent.
    void PauseSound();

    std::string typeName() const override { return "PencilDraw"; }

protected:
    void awake() override;

private:
    void finish();
};
