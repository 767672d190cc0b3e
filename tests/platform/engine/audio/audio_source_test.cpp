/*
 * Drives an AudioSource inside a running Engine and checks its play state, its position, the
 * volumes it sends and what it writes to the trace. The fixture joins engine, recording device,
 * source and two short clips, and time moves only when a test ticks the engine. A table of named
 * steps covers the state changes, and single tests cover pausing, volume, disabling and tracing.
 * The last two tests leave out engine and source and call audio devices directly, moving time with
 * advance().
 */
#include "platform/engine/audio/audio_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"

using engine::AudioClip;
using engine::AudioSource;
using testing::ElementsAre;

namespace {

// A clip of `frames` samples at 60 Hz lasts exactly `frames` engine frames.
std::shared_ptr<AudioClip> clipOfFrames(const char* name, int frames) {
    return std::make_shared<AudioClip>(name, 60, 1, std::vector<float>(frames, 0.5f));
}

// The members below are initialised before the constructor body runs, so device and clips already
// exist when it installs and assigns them.
class AudioSourceTest : public testing::Test {
  protected:
    AudioSourceTest() {
        engine::setConsoleLogging(false);
        engine::installAudioDevice(eng, device);
        source = eng.createObject("Speaker").addComponent<AudioSource>();
        source->setClip(tone);
        eng.tick();  // the first frame covers no time
    }
    // Console logging is switched by a free function and outlasts the fixture, so it is turned on
    // again for the tests that follow.
    ~AudioSourceTest() override { engine::setConsoleLogging(true); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.tick();
    }

    engine::Engine eng;
    // Shared with the engine; the test keeps its own pointer to read the log and the voices.
    std::shared_ptr<engine::RecordingAudioDevice> device =
        std::make_shared<engine::RecordingAudioDevice>();
    // Twice as long as the blip, so a test can tell which of the two has ended.
    std::shared_ptr<AudioClip> tone = clipOfFrames("tone", 6);
    std::shared_ptr<AudioClip> blip = clipOfFrames("blip", 3);
    AudioSource* source = nullptr;
};

// Steps: play, pause, unpause, stop, loop, noloop, mute, oneshot (blip),
// noclip, tick N; after each, whether the source plays and its time in frames.
struct Step {
    const char* what;
    bool playing;
    int timeFrames;
};
struct StateCase {
    const char* name;
    std::vector<Step> steps;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface instead of TestWithParam.
class AudioSourceStateTest : public AudioSourceTest,
                             public testing::WithParamInterface<StateCase> {};

TEST_P(AudioSourceStateTest, FollowsTheSteps) {
    for (const Step& s : GetParam().steps) {
        // Copied into a std::string so that == compares the text, not the pointers.
        std::string what = s.what;
        if (what == "play")
            source->play();
        else if (what == "pause")
            source->pause();
        else if (what == "unpause")
            source->unPause();
        else if (what == "stop")
            source->stop();
        else if (what == "loop")
            source->setLoop(true);
        else if (what == "noloop")
            source->setLoop(false);
        else if (what == "mute")
            source->setMute(true);
        else if (what == "oneshot")
            source->playOneShot(blip);
        else if (what == "noclip")
            source->setClip(nullptr);
        else if (what.rfind("tick ", 0) == 0)
            frames(std::stoi(what.substr(5)));
        else
            FAIL() << "unknown step " << what;
        // State and time are checked after every step, and a failed check lets the remaining steps
        // run; only an unknown step ends the test.
        EXPECT_EQ(source->isPlaying(), s.playing) << "after " << what;
        // A frame is about 0.0167 s, so this tolerance absorbs float rounding but not a position
        // that is one frame off.
        EXPECT_NEAR(source->time(), s.timeFrames / 60.0f, 1e-5) << "after " << what;
    }
}

// The tone has 6 frames and the blip 3. In loopWraps, 9 ticks leave the position at 9 - 6 = 3, and
// 3 more bring it to 0 with the source still playing. Time follows the main clip, so a lone
// one-shot counts as playing but stays at 0. A stop also ends a pause: a later unpause starts
// nothing, while play begins again at 0 even after a pause. In pauseHoldsOneShots the 5 paused
// ticks don't count, so the blip still needs its 3.
INSTANTIATE_TEST_SUITE_P(
    Steps, AudioSourceStateTest,
    testing::Values(
        StateCase{"playsToTheEnd", {{"play", true, 0}, {"tick 5", true, 5}, {"tick 1", false, 0}}},
        StateCase{
            "loopWraps",
            {{"loop", false, 0}, {"play", true, 0}, {"tick 9", true, 3}, {"tick 3", true, 0}}},
        StateCase{"pauseHoldsTime",
                  {{"play", true, 0},
                   {"tick 2", true, 2},
                   {"pause", false, 2},
                   {"tick 10", false, 2},
                   {"unpause", true, 2},
                   {"tick 3", true, 5},
                   {"tick 1", false, 0}}},
        StateCase{
            "stopEnds",
            {{"play", true, 0}, {"tick 2", true, 2}, {"stop", false, 0}, {"unpause", false, 0}}},
        StateCase{"playRestarts",
                  {{"play", true, 0}, {"tick 4", true, 4}, {"play", true, 0}, {"tick 5", true, 5}}},
        StateCase{"playAfterPauseRestarts",
                  {{"play", true, 0}, {"tick 2", true, 2}, {"pause", false, 2}, {"play", true, 0}}},
        StateCase{"loopOffFinishesThePass",
                  {{"loop", false, 0},
                   {"play", true, 0},
                   {"tick 8", true, 2},
                   {"noloop", true, 2},
                   {"tick 3", true, 5},
                   {"tick 1", false, 0}}},
        StateCase{"oneShotEnds", {{"oneshot", true, 0}, {"tick 2", true, 0}, {"tick 1", false, 0}}},
        StateCase{
            "oneShotOutlivedByTheClip",
            {{"play", true, 0}, {"oneshot", true, 0}, {"tick 3", true, 3}, {"stop", false, 0}}},
        StateCase{"stopEndsOneShots",
                  {{"oneshot", true, 0}, {"oneshot", true, 0}, {"stop", false, 0}}},
        StateCase{"pauseHoldsOneShots",
                  {{"oneshot", true, 0},
                   {"pause", false, 0},
                   {"tick 5", false, 0},
                   {"unpause", true, 0},
                   {"tick 3", false, 0}}},
        StateCase{"playDoesNotEndOneShots",
                  {{"oneshot", true, 0}, {"play", true, 0}, {"tick 4", true, 4}}},
        StateCase{"newClipStopsTheOld",
                  {{"play", true, 0}, {"noclip", false, 0}, {"play", false, 0}}},
        StateCase{"mutedStillRuns", {{"mute", false, 0}, {"play", true, 0}, {"tick 6", false, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, RunsOnRealTimeWhileTheGameIsPaused) {
    // Scaled game time now stands still; the source must advance by three frames all the same.
    eng.time().setTimeScale(0);
    source->play();
    frames(3);
    EXPECT_NEAR(source->time(), 3 / 60.0f, 1e-5);
}

// Unlike a paused source, one held up by the application still reports that it is playing. The 20
// ticks are far more than the clip's 6 frames, so any progress during them would end it.
// Afterwards 1 + 5 = 6 frames finish the clip.
TEST_F(AudioSourceTest, StandsStillWhileTheApplicationIsPaused) {
    source->play();
    frames(1);
    eng.pauseChanged.invoke(true);
    frames(20);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1 / 60.0f, 1e-5);
    eng.pauseChanged.invoke(false);
    frames(5);
    EXPECT_FALSE(source->isPlaying());
}

// The logged volume is listener x source x one-shot scale: the tone starts at 0.5 x 0.5 = 0.25 and
// the blip at half of that, 0.125. Raising the source to 1 doubles both, and muting sends 0 to
// both without losing the values that unmuting brings back.
TEST_F(AudioSourceTest, VolumesMultiply) {
    engine::AudioListener::setVolume(0.5f);
    source->setVolume(0.5f);
    source->play();
    source->playOneShot(blip, 0.5f);
    // A fade of the source carries the one-shot with it.
    source->setVolume(1);
    source->setMute(true);
    source->setMute(false);
    engine::AudioListener::setVolume(0);
    EXPECT_THAT(device->log(),
                ElementsAre("listener 0.5", "start tone 0.25", "start blip 0.125",
                            "change tone 0.5", "change blip 0.25", "change tone 0", "change blip 0",
                            "change tone 0.5", "change blip 0.25", "listener 0"));
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    // The last listener change is logged once, with no change line per voice, so silence has to be
    // read from audibleVolume().
    for (const auto& v : device->voices()) EXPECT_EQ(device->audibleVolume(v), 0);
}

TEST_F(AudioSourceTest, VolumesAreClamped) {
    source->setVolume(3);
    EXPECT_EQ(source->volume(), 1);
    source->setVolume(-1);
    EXPECT_EQ(source->volume(), 0);
    source->setVolume(0.5f);
    // The product is clamped, not the scale: 0.5 x 4 = 2 becomes 1, whereas a scale cut to 1 first
    // would give 0.5.
    source->playOneShot(blip, 4);  // loud one-shots stop at full volume
    EXPECT_THAT(device->log(), ElementsAre("start blip 1"));
    engine::AudioListener::setVolume(2);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStops) {
    // A looping clip doesn't end by itself, so an empty voice list later on must come from the
    // disabling.
    source->setLoop(true);
    source->play();
    source->playOneShot(blip);
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device->voices().empty());

    std::vector<std::string> warnings;
    // The sink holds a reference to the local vector, so it has to be removed before the vector
    // goes out of scope.
    auto sink = engine::addLogSink(
        [&](engine::LogLevel, const std::string& text) { warnings.push_back(text); });
    source->play();
    engine::removeLogSink(sink);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_THAT(warnings, ElementsAre("AudioSource on \"Speaker\" is disabled: play() ignored"));

    source->setEnabled(true);
    source->play();
    // The tick after this gives the engine a frame to carry out the destruction; source must not
    // be used from here on.
    eng.destroy(source->gameObject());
    frames(1);
    EXPECT_TRUE(device->voices().empty());
}

TEST_F(AudioSourceTest, WritesPlaysAndStopsToTheTrace) {
    auto trace = std::make_shared<engine::Trace>();
    engine::installTrace(trace);
    source->stop();  // nothing playing: nothing to say
    source->play();
    source->playOneShot(blip, 0.5f);
    source->pause();
    source->unPause();
    source->stop();
    // Uninstalled before the events are read, so that nothing later is written to this trace.
    engine::installTrace(nullptr);
    std::vector<std::string> lines;
    for (const auto& e : trace->events()) {
        // The time and frame number depend on when the calls ran, so they are dropped.
        // ordered_json keeps the remaining keys in the order they were written, which makes the
        // dumped text comparable.
        nlohmann::ordered_json fields = e;
        fields.erase("t");
        fields.erase("frame");
        lines.push_back(fields.dump());
    }
    EXPECT_THAT(
        lines,
        ElementsAre(
            R"({"kind":"audio","action":"play","clip":"tone","object":"Speaker","volume":1.0})",
            R"({"kind":"audio","action":"playOneShot","clip":"blip","object":"Speaker","volume":0.5})",
            R"({"kind":"audio","action":"pause","object":"Speaker"})",
            R"({"kind":"audio","action":"unpause","object":"Speaker"})",
            R"({"kind":"audio","action":"stop","object":"Speaker"})"));
}

// A null clip and a clip without samples both give kNoVoice. The two-frame clip lasts 1/30 s, so
// advancing one second ends it, and its id must not be handed to the next voice.
TEST(AudioDeviceTest, EndedVoiceIdsStayInvalid) {
    engine::NullAudioDevice device;
    auto clip = clipOfFrames("c", 2);
    EXPECT_EQ(device.play(nullptr, 1, false, false), engine::kNoVoice);
    EXPECT_EQ(device.play(std::make_shared<AudioClip>("empty", 60, 1, std::vector<float>{}), 1,
                          false, false),
              engine::kNoVoice);
    engine::VoiceId a = device.play(clip, 1, false, false);
    device.advance(1.0);
    EXPECT_FALSE(device.voice(a));
    engine::VoiceId b = device.play(clip, 1, false, false);
    EXPECT_NE(a, b);
    // Calls on the ended voice leave the new one alone.
    device.stop(a);
    device.setPaused(a, true);
    EXPECT_TRUE(device.isPlaying(b));
}

// Checks the exact calls that reach the backend. The clip lasts 6 / 60 = 0.1 s, so two advances of
// 0.05 s finish it and log "end c", while stopping a voice by hand logs "stop c". The second voice
// is given volume 1 but starts at a logged 0, because its last argument is true.
TEST(AudioDeviceTest, TellsTheBackendWhatChanged) {
    engine::RecordingAudioDevice device;
    auto clip = clipOfFrames("c", 6);
    engine::VoiceId v = device.play(clip, 0.5f, false, false);
    device.setVolume(v, 0.5f);  // no change, no call
    device.setPaused(v, true);
    device.setPaused(v, false);
    device.setLoop(v, true);
    device.setSuspended(true);
    device.advance(1);  // suspended: nothing moves
    device.setSuspended(false);
    device.setLoop(v, false);
    device.advance(0.05);
    EXPECT_NEAR(device.voice(v)->position, 0.05, 1e-12);
    device.advance(0.05);
    engine::VoiceId w = device.play(clip, 1, false, true);
    device.stop(w);
    EXPECT_THAT(device.log(),
                ElementsAre("start c 0.5", "pause c", "resume c", "change c 0.5 loop", "suspend",
                            "wake", "change c 0.5", "end c", "start c 0", "stop c"));
}

}  // namespace
