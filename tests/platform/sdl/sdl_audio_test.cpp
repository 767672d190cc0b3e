/*
 * Tests the audio device against the real SDL mixer, using SDL's dummy driver so that no sound
 * card is needed. Voices are started through the device, then the mixer is asked directly what the
 * matching channel is doing. Two clocks are at work: the mixer plays on its own thread, while the
 * device catches up only when advance is called, either by a test or through engine ticks. Further
 * tests open the device under conditions that must fail and expect a silent null device instead.
 * The driver is picked by an environment variable, which has to be set before the device is
 * opened.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include <chrono>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/settings.h"
#include "platform/engine/audio/sound_synth.h"

using testing::HasSubstr;

namespace {

// Long by default: the mixer plays on its own thread (the dummy driver as fast
// as it likes), so a short clip could end before the test looks at its channel.
std::shared_ptr<engine::AudioClip> beep(float seconds = 30.0f) {
    std::string error;
    auto desc = engine::parseSoundDesc(
        nlohmann::json{{"notes", {{{"wave", "sine"}, {"frequency", 440}, {"duration", seconds}}}}},
        "beep", error);
    return engine::synthesize(*desc, "beep");
}

// Collects warnings and keeps the console quiet for as long as it lives. The sink holds a pointer
// to this object, so the destructor removes it before the vector goes away.
class LogCapture {
  public:
    LogCapture() {
        engine::setConsoleLogging(false);
        sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Warning) warnings.push_back(text);
        });
    }
    ~LogCapture() {
        engine::removeLogSink(sink_);
        engine::setConsoleLogging(true);
    }
    std::vector<std::string> warnings;

  private:
    engine::LogSinkId sink_;
};

class SdlAudioTest : public testing::Test {
  protected:
    // Runs once before the first test of the suite; the last argument replaces a driver already
    // set in the environment.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override {
        std::string error;
        device = sdl::SdlAudioDevice::open({}, error);
        ASSERT_TRUE(device) << error;
    }
    // A volume of -1 makes the mixer report the current value without changing it. The voice must
    // be on a channel, because a channel of -1 would mean all of them.
    int volumeOf(engine::VoiceId v) const { return Mix_Volume(device->channelOf(v), -1); }

    // Declared before the device so that it is destroyed after it, and still catches warnings
    // logged while the device closes.
    LogCapture logs;
    std::shared_ptr<sdl::SdlAudioDevice> device;
};

TEST_F(SdlAudioTest, PlaysPausesAndStopsOnMixerChannels) {
    auto clip = beep();
    device->setListenerVolume(0.5f);
    engine::VoiceId v = device->play(clip, 0.5f, false, false);
    // Kept in a local because channelOf gives -1 once the voice has stopped, and the channel is
    // checked again after that.
    int channel = device->channelOf(v);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    EXPECT_EQ(volumeOf(v), 32);  // 0.5 × 0.5 of 128

    device->setMuted(v, true);
    EXPECT_EQ(volumeOf(v), 0);
    // Muting leaves the voice's own volume alone: with the listener at 1, it comes back as 0.5 × 1
    // × 128 = 64.
    device->setMuted(v, false);
    device->setListenerVolume(1);
    EXPECT_EQ(volumeOf(v), 64);

    device->setPaused(v, true);
    EXPECT_TRUE(Mix_Paused(channel));
    // Pausing and suspending are separate holds. The voice is unpaused while the device is
    // suspended, so its channel resumes only when the suspension ends too.
    device->setSuspended(true);
    device->setPaused(v, false);
    EXPECT_TRUE(Mix_Paused(channel)) << "a suspended device stays silent";
    device->setSuspended(false);
    EXPECT_FALSE(Mix_Paused(channel));

    device->setSuspended(true);
    engine::VoiceId held = device->play(clip, 1, false, false);
    EXPECT_TRUE(Mix_Paused(device->channelOf(held))) << "a voice started while suspended waits";
    EXPECT_EQ(volumeOf(held), 128);
    device->stop(held);
    device->setSuspended(false);

    // The first voice still has its channel, so this one needs another. It is the third play of
    // the same clip, yet one converted copy serves them all.
    engine::VoiceId w = device->play(clip, 1, true, false);
    EXPECT_NE(device->channelOf(w), channel);
    EXPECT_EQ(device->cachedClips(), 1u) << "a clip is converted once";

    device->stop(v);
    EXPECT_FALSE(Mix_Playing(channel));
    EXPECT_EQ(device->channelOf(v), -1);
    EXPECT_TRUE(logs.warnings.empty());
}

// A clip synthesised when needed is made off the main thread: play returns at
// once, and the voice sounds from an advance once its samples are there, with
// the state it has by then; one that stops before then never sounds.
TEST_F(SdlAudioTest, ClipsMadeWhenNeededSoundOnceMade) {
    std::string error;
    auto desc = engine::parseSoundDesc(
        nlohmann::json{{"notes", {{{"wave", "sine"}, {"frequency", 440}, {"duration", 30}}}}}, "later", error);
    ASSERT_TRUE(desc) << error;
    auto clip = engine::synthesizeWhenNeeded(*desc, "later");
    EXPECT_FALSE(clip->ready());
    EXPECT_DOUBLE_EQ(clip->length(), 30.0);
    engine::VoiceId v = device->play(clip, 0.5f, false, false);
    engine::VoiceId gone = device->play(clip, 1, false, false);
    device->stop(gone);
    // Changed while the voice is still waiting for samples. The check for 128 below shows that the
    // new volume is used when it starts; the 0.5 given to play would have made it 64.
    device->setVolume(v, 1);
    // A waiting voice gets its channel inside advance, so sleeping alone would not be enough. The
    // loop allows 2000 tries of at least 1 ms, about two seconds, and ends early once the voice
    // has a channel.
    for (int i = 0; i < 2000 && device->channelOf(v) < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        device->advance(0.001);
    }
    ASSERT_GE(device->channelOf(v), 0);
    EXPECT_TRUE(clip->ready());
    EXPECT_TRUE(Mix_Playing(device->channelOf(v)));
    EXPECT_EQ(volumeOf(v), 128);
    EXPECT_EQ(device->channelOf(gone), -1);
    // The samples are those of the clip made at once.
    EXPECT_EQ(clip->samples(), engine::synthesize(*desc, "now")->samples());
    EXPECT_TRUE(logs.warnings.empty());
}

TEST_F(SdlAudioTest, ConvertedClipsAreDroppedWithTheirClip) {
    {
        auto clip = beep(0.05f);
        device->play(clip, 1, false, false);
    }
    // By now the test has let go of the clip, and 0.1 s takes the voice past its 0.05 s length, so
    // nothing needs the converted samples any more.
    device->advance(0.1);
    EXPECT_EQ(device->cachedClips(), 0u);
}

TEST_F(SdlAudioTest, ASourceDrivesTheMixerThroughTheEngine) {
    engine::Engine eng;
    engine::installAudioDevice(eng, device);
    auto* source = eng.createObject("Music").addComponent<engine::AudioSource>();
    source->setClip(beep(1));
    source->setLoop(true);
    source->setVolume(0.5f);
    source->play();
    source->playOneShot(beep(0.1f));
    for (int i = 0; i < 10; ++i) eng.tick();
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    for (int i = 0; i < 2; ++i) eng.tick();
    // Given -1, the mixer counts the playing channels, so zero covers both the looping clip and
    // the one-shot.
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(logs.warnings.empty());
}

TEST_F(SdlAudioTest, LoopingSwitchedOnMidwayRestartsTheChannel) {
    auto clip = beep(0.02f);
    engine::VoiceId v = device->play(clip, 1, false, false);
    int channel = device->channelOf(v);
    ASSERT_GE(channel, 0);
    device->setLoop(v, true);
    // The channel was started for one pass; once the card has played it, the
    // next frame starts it again, looping.
    Uint32 deadline = SDL_GetTicks() + 3000;
    while (Mix_Playing(channel) && SDL_GetTicks() < deadline) SDL_Delay(5);
    // The wait above never calls advance, so the device has not yet seen that the channel ran out.
    // The three-second limit turns a stuck channel into a failure here instead of a hang.
    ASSERT_FALSE(Mix_Playing(channel));
    device->advance(0.01);
    EXPECT_TRUE(Mix_Playing(channel));
    EXPECT_EQ(device->channelOf(v), channel);
}

TEST_F(SdlAudioTest, BusyChannelsLeaveVoicesRunningSilently) {
    // The fixture's device has to close first, since a second one cannot be opened beside it.
    device.reset();
    std::string error;
    sdl::AudioSettings one;
    one.mixChannels = 1;
    device = sdl::SdlAudioDevice::open(one, error);
    ASSERT_TRUE(device) << error;
    auto clip = beep();
    // The first voice takes the only channel. The second gets none but still counts as playing,
    // and a single warning tells of it.
    engine::VoiceId a = device->play(clip, 1, false, false);
    engine::VoiceId b = device->play(clip, 1, false, false);
    EXPECT_GE(device->channelOf(a), 0);
    EXPECT_EQ(device->channelOf(b), -1);
    EXPECT_TRUE(device->isPlaying(b));
    EXPECT_THAT(logs.warnings, testing::ElementsAre(HasSubstr("every mixer channel is busy")));
}

TEST_F(SdlAudioTest, OnlyOneDeviceAtATime) {
    std::string error;
    // SetUp already holds a device, so this open returns nothing and gives its reason in the error
    // string.
    EXPECT_FALSE(sdl::SdlAudioDevice::open({}, error));
    EXPECT_EQ(error, "the audio device is already open");
}

TEST(SdlAudioFallbackTest, WithoutASoundCardTheGamePlaysSilently) {
    LogCapture logs;
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    std::string restore = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto device = sdl::openAudioDevice({});
    // The environment is put back before the first assertion, which could leave the test early. An
    // unset variable and an empty one are treated alike.
    if (restore.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->backendName(), "null");
    EXPECT_THAT(logs.warnings, testing::ElementsAre(HasSubstr("Audio: no sound device (")));
    // It still keeps time.
    engine::VoiceId v = device->play(beep(0.15f), 1, false, false);
    // The voice lasts 0.15 s: after 0.1 s it is still playing, after 0.2 s it has ended.
    device->advance(0.1);
    EXPECT_TRUE(device->isPlaying(v));
    device->advance(0.1);
    EXPECT_FALSE(device->isPlaying(v));
}

// With no card the sound library prints its own complaints ("ALSA lib
// pcm.c:…: Unknown PCM default") before our one line: they stay off the console.
TEST(SdlAudioFallbackTest, TheSoundLibrarysOwnComplaintsStayOffTheConsole) {
    LogCapture logs;
    // A sound library configuration with no device in it: no card on any machine.
    const auto config = std::filesystem::temp_directory_path() / ("no-cards-" + std::to_string(::getpid()) + ".conf");
    std::ofstream(config) << "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    // Capturing starts before the open because the library prints during it. Console logging is
    // off, so our own warning reaches the sink but not the captured text.
    testing::internal::CaptureStderr();
    auto device = sdl::openAudioDevice({});
    std::string printed = testing::internal::GetCapturedStderr();
    unsetenv("ALSA_CONFIG_PATH");
    // Later tests in this process go back to the dummy driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::remove(config);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->backendName(), "null");
    EXPECT_EQ(printed, "");
    EXPECT_THAT(logs.warnings, testing::ElementsAre(HasSubstr("Audio: no sound device (")));
}

TEST(SdlAudioFallbackTest, SettingsOutOfRangeOrSwitchedOff) {
    LogCapture logs;
    sdl::AudioSettings bad;
    // Below the lowest accepted rate of 8000, so the device is refused and the warning names the
    // setting and its range.
    bad.sampleRate = 100;
    EXPECT_EQ(sdl::openAudioDevice(bad)->backendName(), "null");
    EXPECT_THAT(logs.warnings,
                testing::ElementsAre(
                    "Audio: no sound device (audioSampleRate must be from 8000 to 96000); playing "
                    "without sound"));
    sdl::AudioSettings off;
    off.enabled = false;
    EXPECT_EQ(sdl::openAudioDevice(off)->backendName(), "null");
}

TEST(SdlAudioSettingsTest, DeclaredWithTheirDefaults) {
    engine::Settings s;
    // The settings are declared before the JSON is applied. Only two are given there, so the
    // sample rate and buffer size checked below are the declared defaults.
    sdl::AudioSettings::declare(s);
    std::string error;
    ASSERT_TRUE(
        s.apply(nlohmann::json{{"audioEnabled", false}, {"audioChannels", 8}}, "run.json", error))
        << error;
    auto a = sdl::AudioSettings::fromSettings(s);
    EXPECT_FALSE(a.enabled);
    EXPECT_EQ(a.mixChannels, 8);
    EXPECT_EQ(a.sampleRate, 44100);
    EXPECT_EQ(a.bufferFrames, 1024);
}

}  // namespace
