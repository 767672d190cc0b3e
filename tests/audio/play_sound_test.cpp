/*
 * Checks when PlaySound and ClickSound may sound an effect, and whether their delayed actions
 * fire, fade or cancel on time. The tests read sounds from the trace and fades from the manager's
 * speaker, and let time pass with frames(), 60 of them to the second. AudioFixture gives each test
 * a new engine, device and preference store.
 */
#include "audio/play_sound.h"

#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "audio/click_sound.h"
#include "audio/sound_manager.h"
#include "platform/engine/ui/ui_button.h"

namespace {

using testing_support::AudioFixture;

class PlaySoundTest : public AudioFixture {
protected:
    // Asking for the manager here also creates it, so its music has started before a test body
    // runs.
    PlaySoundTest() {
        sound = eng->createObject("Slot").addComponent<PlaySound>();
        sound->audio = manager().SoundTable().click;
    }
    SoundManager& manager() { return *SoundManager::Instance(); }
    // Holds as a sign of a fade only while the speaker would otherwise stand at full volume.
    bool fading() { return manager().speaker->volume() < 1; }

    PlaySound* sound = nullptr;
};

TEST_F(PlaySoundTest, PlayPlaysTheClipUnlessEffectsAreMuted) {
    sound->Play();
    EXPECT_EQ(soundsFrom("effect"), std::vector<std::string>{"click"});
    manager().SetIsMuteSound(true);
    sound->Play();
    EXPECT_EQ(soundsFrom("effect"), std::vector<std::string>{"click"});
}

TEST_F(PlaySoundTest, MutedBeforeALaunchTheClipIsNotEvenStarted) {
    manager().SetIsMuteSound(true);
    // The Slot object goes with the old engine, so `sound` must be replaced before it is used
    // again.
    restart();
    sound = eng->createObject("Slot").addComponent<PlaySound>();
    sound->audio = manager().SoundTable().click;
    // Counted after the manager has started its music. Even a voice started silently would raise
    // this number, which the trace alone might not show.
    const std::size_t voices = device->calls().size();
    sound->Play();
    EXPECT_EQ(device->calls().size(), voices);
    EXPECT_TRUE(soundsFrom("effect").empty());
}

TEST_F(PlaySoundTest, PlayOnSecondsFadesTheEffectsOutLater) {
    manager().SetVolume(1);
    sound->PlayOnSeconds(2);
    EXPECT_EQ(soundsFrom("effect"), std::vector<std::string>{"click"});
    // Two seconds are 120 frames: 119 stop just short of the fade, and three more let it begin and
    // lower the volume.
    frames(119);
    EXPECT_FALSE(fading());
    frames(3);
    EXPECT_TRUE(fading());
}

TEST_F(PlaySoundTest, PlayOnSecondsStartsItsTimerEvenWhenMuted) {
    manager().SetIsMuteSound(true);
    sound->PlayOnSeconds(1);
    EXPECT_TRUE(soundsFrom("effect").empty());
    frames(63);
    EXPECT_TRUE(fading());
}

TEST_F(PlaySoundTest, DestroyingTheObjectCancelsThePendingFade) {
    sound->PlayOnSeconds(2);
    frames(60);
    // Destroyed at frame 60 of 120; the 90 frames after it run well past the time the fade was
    // due.
    eng->destroy(sound->gameObject());
    frames(90);
    EXPECT_FALSE(fading());
}

TEST_F(PlaySoundTest, DelayPlaySoundAsksTheMuteSwitchWhenItIsDue) {
    sound->DelayPlaySound(1);
    frames(59);
    EXPECT_TRUE(soundsFrom("effect").empty());
    frames(2);
    EXPECT_EQ(soundsFrom("effect"), std::vector<std::string>{"click"});

    sound->DelayPlaySound(1);
    // Muted after the call but before the timer ends, so the clip count stays at one only if the
    // switch is read when the timer fires.
    manager().SetIsMuteSound(true);
    frames(61);
    EXPECT_EQ(soundsFrom("effect"), std::vector<std::string>{"click"});
}

TEST_F(PlaySoundTest, DisposeCancelsThePendingTimer) {
    sound->DelayPlaySound(1);
    sound->Dispose();
    frames(70);
    EXPECT_TRUE(soundsFrom("effect").empty());
    sound->Dispose();  // nothing pending: harmless
}

class ClickSoundTest : public AudioFixture {
protected:
    engine::GameObject& object = eng->createObject("Next");
    engine::Button* button = object.addComponent<engine::Button>();
};

TEST_F(ClickSoundTest, AButtonWithAClickSoundClicksOnceStarted) {
    object.addComponent<ClickSound>();
    button->click();  // not started yet: not listening
    EXPECT_TRUE(soundsFrom("effect").empty());
    frames(1);
    button->click();
    auto sounds = events("sound");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back()["clip"], "click");
    EXPECT_EQ(sounds.back()["volume"], 1.0);
}

TEST_F(ClickSoundTest, WithoutAutoInitOnlyAnExplicitClickSounds) {
    auto* click = object.addComponent<ClickSound>();
    click->autoInit = false;
    frames(1);
    button->click();
    EXPECT_TRUE(soundsFrom("effect").empty());
    click->Click();
    EXPECT_EQ(soundsFrom("effect"), std::vector<std::string>{"click"});
}

TEST_F(ClickSoundTest, AClickSoundThatIsGoneStopsListening) {
    auto* click = object.addComponent<ClickSound>();
    frames(1);
    // Only the component is destroyed; the button lives on and can still be clicked.
    eng->destroy(*click);
    frames(1);
    button->click();
    EXPECT_TRUE(soundsFrom("effect").empty());
    // An empty listener list shows that the handler was removed, not merely silenced.
    EXPECT_EQ(button->onClick.size(), 0u);
}

}  // namespace
