/*
 * Drives two audio sources on the manager's own object, one for effects and one for looping music.
 * Waking creates the sources, applies the stored mute flags and starts the table's background
 * clip. Replacing a playing track goes through a fade whose completion starts the next clip, while
 * effects start at once. Mute choices are kept in the preferences and copied to the sources.
 */
#include "audio/sound_manager.h"

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/core/trace.h"

namespace {

void traceSound(const engine::AudioClip& clip, float volume, const char* source) {
    engine::traceEvent("sound", {{"clip", clip.name()}, {"volume", volume}, {"source", source}});
}

}  // namespace

const ::SoundTable& SoundManager::SoundTable() {
    static const ::SoundTable kEmpty;
    if (_soundTable) return *_soundTable;
    // A failed load is remembered, so later calls neither retry nor log again. A table given to
    // SetSoundTable still wins, because it is tested first.
    if (tableFailed_) return kEmpty;
    engine::Assets* assets = engine().service<engine::Assets>();
    std::string error;
    if (assets) _soundTable = assets->loadAs<::SoundTable>(::SoundTable::kResourcePath, &error);
    if (!_soundTable) {
        tableFailed_ = true;
        engine::logError(std::string("SoundManager: cannot load \"") + ::SoundTable::kResourcePath +
                         "\": " + (assets ? error : "no asset service"));
        return kEmpty;
    }
    return *_soundTable;
}

bool SoundManager::IsMuteSound() {
    return engine::preferences().getInt(kSoundKey, 0) == 1;
}

void SoundManager::SetIsMuteSound(bool value) {
    // Without a source the choice is still stored, and startUp applies it when the source is made.
    if (engine::AudioSource* s = speaker.get()) s->setMute(value);
    engine::preferences().setInt(kSoundKey, value ? 1 : 0);
}

bool SoundManager::IsMuteMusic() {
    return engine::preferences().getInt(kMusicKey, 0) == 1;
}

void SoundManager::SetIsMuteMusic(bool value) {
    if (engine::AudioSource* m = music.get()) m->setMute(value);
    engine::preferences().setInt(kMusicKey, value ? 1 : 0);
}

engine::AudioSource& SoundManager::ensureSource(engine::Ref<engine::AudioSource>& slot) {
    // A live source is reused, so running startUp again adds no second component.
    if (engine::AudioSource* s = slot.get()) return *s;
    engine::AudioSource* made = gameObject().addComponent<engine::AudioSource>();
    slot.reset(made);
    return *made;
}

void SoundManager::startUp() {
    engine::AudioSource& effects = ensureSource(speaker);
    engine::AudioSource& bgm = ensureSource(music);
    // Both flags are applied either way, so that a muted source left over from
    // an earlier start is heard again once the stored choice says so.
    effects.setMute(IsMuteSound());
    bgm.setMute(IsMuteMusic());
    bgm.setVolume(0.5f);
    bgm.setLoop(true);
    PlayMusic();
}

void SoundManager::Init() {
    startUp();
}

void SoundManager::PlayMusic() {
    PlayMusic(SoundTable().bg);
}

void SoundManager::startMusic(std::shared_ptr<const engine::AudioClip> clip) {
    engine::AudioSource* m = music.get();
    if (!m) return;
    m->setClip(std::move(clip));
    // The clip was moved into the source, so this test and the trace below read it back from
    // there.
    if (!m->clip()) return;
    m->play();
    engine::traceEvent("sound", {{"clip", m->clip()->name()},
                                 {"volume", m->volume()},
                                 {"source", "music"},
                                 {"muted", m->mute()}});
}

void SoundManager::PlayMusic(std::shared_ptr<const engine::AudioClip> clip) {
    engine::AudioSource* m = music.get();
    if (!m) return;
    if (!m->isPlaying()) {
        startMusic(std::move(clip));
        return;
    }
    // The new clip waits in the callback until the fade has stopped the old one. This happens even
    // when both are the same clip, so Init restarts the music.
    StopMusic([self = engine::Ref<SoundManager>(this), clip = std::move(clip)]() mutable {
        if (self) self->startMusic(std::move(clip));
    });
}

void SoundManager::fadeOut(engine::AudioSource& source, Fade& fade,
                           std::function<void()> complete) {
    auto& tweens = engine::Tweens::of(engine());
    // A fade already under way has dipped the volume: go back to where it began.
    const float rest = tweens.isAlive(fade.tween) ? fade.restVolume : source.volume();
    // If a volume of 0.5 has faded to 0.2 when a second fade begins, rest is still 0.5; taking 0.2
    // would leave the source quieter after every interrupted fade.
    fade.restVolume = rest;
    engine::Ref<engine::AudioSource> target(&source);
    // The callbacks hold a handle, so a source gone in mid-fade reads as 0 and is not written.
    engine::Tween t = tweens.tweenFloat(
        source, [target] { return target ? target->volume() : 0.0f; },
        [target](float v) {
            if (target) target->setVolume(v);
        },
        0, kFadeSeconds);
    // Stopping comes before the volume is restored, so the old sound does not jump back to full
    // level. `complete` runs last, so a following track starts at the restored volume, and it runs
    // even if the source is gone.
    t.onComplete([target, rest, complete = std::move(complete)] {
        if (engine::AudioSource* s = target.get()) {
            s->stop();
            s->setVolume(rest);
        }
        if (complete) complete();
    });
    fade.tween = t.id();
}

void SoundManager::StopMusic() {
    StopMusic(nullptr);
}

void SoundManager::StopMusic(std::function<void()> complete) {
    // With no music source there is no fade, and `complete` is not called.
    if (engine::AudioSource* m = music.get()) fadeOut(*m, musicFade_, std::move(complete));
}

void SoundManager::StopSound() {
    if (engine::AudioSource* s = speaker.get()) fadeOut(*s, speakerFade_, nullptr);
}

void SoundManager::SetVolume(float value) {
    if (engine::AudioSource* s = speaker.get()) s->setVolume(value);
}

void SoundManager::PlayOneShot(std::shared_ptr<const engine::AudioClip> clip) {
    engine::AudioSource* s = speaker.get();
    // A muted effect is dropped, not played silently, so unmuting later reveals nothing and no
    // trace is written.
    if (!s || !clip || s->mute()) return;
    traceSound(*clip, s->volume(), "effect");
    s->playOneShot(std::move(clip));
}

void SoundManager::PlayEffect(std::shared_ptr<const engine::AudioClip> clip, float volume) {
    // The volume belongs to the source, so it also holds for later PlayOneShot calls.
    SetVolume(volume);
    PlayOneShot(std::move(clip));
}
