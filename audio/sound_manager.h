#pragma once
// All sound goes through here: one source for short effects ("speaker") and
// one for the looping background music. Effects and music can each be muted;
// the choice is stored ("sound" and "music", 1 = muted, absent = on) and
// applied at once. Muting silences a source without stopping it, so music
// muted and unmuted carries on where it is.
//
// Every sound started writes a trace event of kind "sound" with "clip",
// "volume" and "source" ("effect" or "music"; music also "muted").

#include <functional>
#include <memory>

#include "audio/sound_table.h"
#include "core/ombrel_common_singleton.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/animation/tween.h"

class SoundManager : public Ombrel::Common::Singleton<SoundManager> {
public:
    static constexpr const char* kSoundKey = "sound";
    static constexpr const char* kMusicKey = "music";
    // Seconds of the fade of StopMusic and StopSound.
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ref<engine::AudioSource> speaker;
    engine::Ref<engine::AudioSource> music;
    std::shared_ptr<const ::SoundTable> _soundTable;

    // The held table, loaded from the resource "Sound Table" on first use. An
    // empty table (every clip missing) when it cannot be loaded; the error is
    // logged once.
    const ::SoundTable& SoundTable();
    void SetSoundTable(std::shared_ptr<const ::SoundTable> table) {
        _soundTable = std::move(table);
    }

    // Stored "sound" equals 1.
    static bool IsMuteSound();
    // Mutes or unmutes the effects at once and stores the choice.
    void SetIsMuteSound(bool value);
    static bool IsMuteMusic();
    void SetIsMuteMusic(bool value);

    // Runs the start-up steps again: sources, mute flags, then the music
    // (restarted after a fade when it is playing).
    void Init();
    // Starts `clip` looping; a running track is faded out first.
    void PlayMusic(std::shared_ptr<const engine::AudioClip> clip);
    // PlayMusic(bg).
    void PlayMusic();
    // Fade the music (or the effects) out over kFadeSeconds of game time, then
    // stop the source and give it back its volume.
    void StopMusic();
    void StopMusic(std::function<void()> complete);
    void StopSound();
    // The effects' volume, 0..1.
    void SetVolume(float value);
    // Plays `clip` once on the effects source at its current volume.
    void PlayOneShot(std::shared_ptr<const engine::AudioClip> clip);
    // Sets the effects' volume, then plays `clip` once (SoundEx::Play).
    void PlayEffect(std::shared_ptr<const engine::AudioClip> clip, float volume);

    std::string typeName() const override { return "SoundManager"; }

protected:
    void awake() override { startUp(); }

private:
    // A fade in progress and the volume its source goes back to.
    struct Fade {
        engine::TweenId tween;
        float restVolume = 1;
    };
    void startUp();
    engine::AudioSource& ensureSource(engine::Ref<engine::AudioSource>& slot);
    void fadeOut(engine::AudioSource& source, Fade& fade, std::function<void()> complete);
    void startMusic(std::shared_ptr<const engine::AudioClip> clip);

    Fade speakerFade_;
    Fade musicFade_;
    bool tableFailed_ = false;
};
