/*
 * Drives SoundManager through its music, effects, mute switches and fades, and reads the results
 * from the device's voices, the trace and the stored preferences. The first use of Instance()
 * makes the manager and starts the looped music, so "bg" leads the traced sounds. Fades move on
 * only as frames pass. Two tests put a manager on an object by hand, to control its sources or to
 * take its table away.
 */
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "audio/sound_ex.h"

namespace {

using testing_support::AudioFixture;

class SoundManagerTest : public AudioFixture {
protected:
    SoundManager& manager() { return *SoundManager::Instance(); }
    const SoundTable& table() { return manager().SoundTable(); }
    // Tells the music from the effects by its loop flag, and gives null when no voice loops. The
    // pointer leads into the device's own list, so tests take it after the frames that may change
    // the voices.
    const engine::Voice* musicVoice() {
        for (auto& v : device->voices())
            if (v.loop) return &v;
        return nullptr;
    }
    // Frames of the 0.5 s fade, the frame that sets it up included.
    static constexpr int kFadeFrames = 31;
};

TEST_F(SoundManagerTest, AFreshInstallPlaysTheMusicLoopedAtHalfVolume) {
    // Both switches are read before the manager is made: a key that was never stored counts as not
    // muted.
    EXPECT_FALSE(SoundManager::IsMuteSound());
    EXPECT_FALSE(SoundManager::IsMuteMusic());
    manager();
    const engine::Voice* bg = musicVoice();
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->clip->name(), "bg");
    EXPECT_EQ(bg->volume, 0.5f);
    EXPECT_FALSE(bg->muted);
    EXPECT_EQ(soundsFrom("music"), std::vector<std::string>{"bg"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(SoundManagerTest, SoundExPlaysAnEffectAtItsVolumeAndTracesIt) {
    SoundEx::Play(table().correct, 1);
    SoundEx::Play(table().wrong, 0.25f);
    auto sounds = events("sound");
    ASSERT_EQ(sounds.size(), 3u);  // the music first
    EXPECT_EQ(sounds[1]["clip"], "correct");
    EXPECT_EQ(sounds[1]["volume"], 1.0);
    EXPECT_EQ(sounds[1]["source"], "effect");
    EXPECT_EQ(sounds[2]["clip"], "wrong");
    EXPECT_EQ(sounds[2]["volume"], 0.25);
    // The volume passed to SoundEx stays on the shared speaker, so after effects at 1 and 0.25 it
    // stands at 0.25.
    EXPECT_EQ(manager().speaker->volume(), 0.25f);
}

TEST_F(SoundManagerTest, AMissingClipPlaysNothing) {
    SoundEx::Play(nullptr, 1);
    manager().PlayOneShot(nullptr);
    EXPECT_TRUE(soundsFrom("effect").empty());
}

// The two stored switches, each over its own source.
struct MuteCase {
    const char* key;
    bool (*get)();
    // The setter and the source are pointers to members, applied to whichever manager is current,
    // so one case works on both sides of a restart. The getter is static and needs no manager.
    void (SoundManager::*set)(bool);
    engine::Ref<engine::AudioSource> SoundManager::*source;
    friend void PrintTo(const MuteCase& c, std::ostream* os) { *os << c.key; }
};

class MuteTest : public SoundManagerTest, public testing::WithParamInterface<MuteCase> {};

TEST_P(MuteTest, MutingIsImmediateStoredAndKeptAcrossARestart) {
    const MuteCase& c = GetParam();
    (manager().*c.set)(true);
    EXPECT_TRUE((manager().*c.source)->mute());
    EXPECT_EQ(prefs->getInt(c.key), 1);
    EXPECT_TRUE(c.get());

    // Only the preferences survive this, so the mute seen on the new manager's source must have
    // come from the store.
    restart();
    EXPECT_TRUE(c.get());
    EXPECT_TRUE((manager().*c.source)->mute());
    (manager().*c.set)(false);
    EXPECT_FALSE((manager().*c.source)->mute());
    // The default of -1 tells a stored 0 from a key that is absent.
    EXPECT_EQ(prefs->getInt(c.key, -1), 0);
    EXPECT_FALSE(c.get());
}

// The key becomes the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, MuteTest,
    testing::Values(MuteCase{"sound", &SoundManager::IsMuteSound, &SoundManager::SetIsMuteSound,
                             &SoundManager::speaker},
                    MuteCase{"music", &SoundManager::IsMuteMusic, &SoundManager::SetIsMuteMusic,
                             &SoundManager::music}),
    [](const auto& info) { return std::string(info.param.key); });

TEST_F(SoundManagerTest, OnlyAStoredOneMutes) {
    for (auto [stored, muted] :
         std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}}) {
        // Written straight to the store, past the manager's setter, so the getter has to follow
        // the stored value and not a flag kept from earlier.
        prefs->setInt("sound", stored);
        EXPECT_EQ(SoundManager::IsMuteSound(), muted) << stored;
    }
    prefs->setString("music", "1");  // a value of the wrong kind reads as absent
    EXPECT_FALSE(SoundManager::IsMuteMusic());
}

TEST_F(SoundManagerTest, MutedEffectsPlayNothingButMutedMusicRunsOnSilently) {
    manager().SetIsMuteSound(true);
    manager().SetIsMuteMusic(true);
    SoundEx::Play(table().correct, 1);
    EXPECT_TRUE(soundsFrom("effect").empty());
    // Starts the music again through a fade while it is muted. The voice found afterwards must
    // exist and be silent, and unmuting must make it heard without another play.
    manager().PlayMusic();
    frames(kFadeFrames);
    const engine::Voice* bg = musicVoice();
    ASSERT_TRUE(bg);
    EXPECT_TRUE(bg->muted);
    manager().SetIsMuteMusic(false);
    EXPECT_FALSE(musicVoice()->muted);
}

TEST_F(SoundManagerTest, StopSoundFadesTheEffectsOutAndGivesTheVolumeBack) {
    SoundEx::Play(table().levelComplete, 0.8f);
    manager().StopSound();
    // Halfway through the 30 frames of the fade: the volume is already down but the effect has not
    // been stopped.
    frames(15);
    const float midway = manager().speaker->volume();
    EXPECT_LT(midway, 0.8f);
    EXPECT_TRUE(manager().speaker->isPlaying());
    frames(kFadeFrames);
    EXPECT_FALSE(manager().speaker->isPlaying());
    // The speaker gets back the exact volume it had before the fade; otherwise it would be left
    // turned down after the stop.
    EXPECT_EQ(manager().speaker->volume(), 0.8f);
}

TEST_F(SoundManagerTest, AnEffectPlayedDuringTheFadeIsFadedWithTheRest) {
    SoundEx::Play(table().levelComplete, 1);
    manager().StopSound();
    frames(10);
    // The fade works on the speaker and not on one clip, so a clap started ten frames in is
    // stopped along with the rest, even though it was asked for at full volume.
    SoundEx::Play(table().clap, 1);
    frames(kFadeFrames);
    EXPECT_FALSE(manager().speaker->isPlaying());
    EXPECT_EQ(manager().speaker->volume(), 1.0f);
}

TEST_F(SoundManagerTest, TwoPlayMusicCallsEachFadeThenTheLastClipPlays) {
    manager().PlayMusic(table().clap);
    manager().PlayMusic(table().eat);
    // One fade's length is enough for both calls, so the fades run side by side instead of one
    // after the other. Both clips start as they end, in call order, and "eat" replaces "clap".
    frames(kFadeFrames);
    const engine::Voice* v = musicVoice();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->clip->name(), "eat");
    EXPECT_EQ(v->volume, 0.5f);
    EXPECT_EQ(soundsFrom("music"), (std::vector<std::string>{"bg", "clap", "eat"}));
}

TEST_F(SoundManagerTest, ASecondFadeMidwayStillEndsAtTheMusicVolume) {
    manager().PlayMusic(table().clap);
    frames(15);
    ASSERT_LT(manager().music->volume(), 0.5f);
    // The music is below 0.5 at this point. A fade that took the current volume as the one to
    // return to would leave the new clip too quiet.
    manager().PlayMusic(table().eat);
    // Long enough for the rest of the first fade and the whole of the second.
    frames(2 * kFadeFrames);
    const engine::Voice* v = musicVoice();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->clip->name(), "eat");
    EXPECT_EQ(manager().music->volume(), 0.5f);
}

TEST_F(SoundManagerTest, InitRestartsTheMusicAfterAFade) {
    manager().Init();
    // After 30 frames the old music has not been restarted; the 31st frame brings the second "bg".
    frames(kFadeFrames - 1);
    EXPECT_EQ(soundsFrom("music"), std::vector<std::string>{"bg"});
    frames(1);
    EXPECT_EQ(soundsFrom("music"), (std::vector<std::string>{"bg", "bg"}));
    EXPECT_EQ(musicVoice()->volume, 0.5f);
}

TEST_F(SoundManagerTest, MissingSourcesAreMadeAndSetSourcesAreUsed) {
    // As a scene would wire it: fields set before the object wakes.
    engine::GameObject& object = eng->createObject("Audio");
    // While the object is inactive the manager does not wake, which leaves time to set `speaker`
    // before it looks for its sources.
    object.setActive(false);
    auto* effects = object.addComponent<engine::AudioSource>();
    auto* manager = object.addComponent<SoundManager>();
    manager->speaker = effects;
    object.setActive(true);
    EXPECT_EQ(manager->speaker.get(), effects);
    ASSERT_NE(manager->music.get(), nullptr);
    EXPECT_NE(manager->music.get(), effects);
    // The given source and the one made for the music; no spare speaker was added.
    EXPECT_EQ(object.getComponents<engine::AudioSource>().size(), 2u);
}

TEST_F(SoundManagerTest, WithoutTheTableEveryClipIsMissingAndTheErrorIsLoggedOnce) {
    // Removed before the manager is added, so it has no way to load its table.
    eng->setService<engine::Assets>(std::shared_ptr<engine::Assets>());
    engine::GameObject& object = eng->createObject("Audio");
    auto* manager = object.addComponent<SoundManager>();
    // SoundTable() still gives a table to read from, with null clips. Reading it twice must not
    // log a second error.
    EXPECT_FALSE(manager->SoundTable().correct);
    EXPECT_FALSE(manager->SoundTable().bg);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Sound Table"), std::string::npos);
}

}  // namespace
