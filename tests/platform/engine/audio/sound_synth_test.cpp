/*
 * Checks the way from a JSON sound description to finished samples. parseSoundDesc validates the
 * JSON and returns a description or fills an error text, synthesize renders that description into
 * an AudioClip, and loadSoundFile goes from a file on disk to a clip. The sample tests measure
 * pitch and level with two small helpers or read single samples at positions worked out by hand.
 * Tables cover the envelope curve and the exact error messages, and the file tests write into a
 * temporary directory that is removed after each test.
 */
#include "platform/engine/audio/sound_synth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

using engine::Envelope;
using engine::SoundDesc;
using nlohmann::json;
using testing::HasSubstr;

namespace {

// A description that is refused fails the test but yields a default SoundDesc, so the caller never
// dereferences an empty optional.
SoundDesc parseOk(const std::string& text) {
    std::string error;
    auto d = engine::parseSoundDesc(json::parse(text), "sounds/test.json", error);
    EXPECT_TRUE(d.has_value()) << error;
    return d.value_or(SoundDesc{});
}

std::shared_ptr<engine::AudioClip> make(const std::string& text) {
    return engine::synthesize(parseOk(text), "test");
}

// Sign changes between successive non-zero samples.
int zeroCrossings(const std::vector<float>& s) {
    int count = 0;
    float last = 0;
    for (float v : s) {
        // Zeros are skipped without touching the last sign, so 0.5, 0, -0.5 counts as one
        // crossing, not two or none. A last value of 0 means no non-zero sample has been seen yet.
        if (v == 0) continue;
        if (last != 0 && (v > 0) != (last > 0)) ++count;
        last = v;
    }
    return count;
}

// The largest absolute value, or 0 for an empty list.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(SoundSynthTest, SineHasItsLengthAndPitch) {
    auto clip = make(R"({"notes": [{"wave": "sine", "frequency": 440, "duration": 1}]})");
    EXPECT_EQ(clip->name(), "test");
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frames(), 44100u);
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);
    // Two crossings per cycle; the very first sample sits on zero.
    EXPECT_NEAR(zeroCrossings(clip->samples()), 880, 1);
    // At about 100 samples per cycle, a sample can miss the crest by half a step at most, which
    // costs about 0.0005.
    EXPECT_NEAR(peak(clip->samples()), 1.0f, 1e-3f);
}

TEST(SoundSynthTest, LengthIsTheEndOfTheLastNoteAtItsRate) {
    auto clip = make(R"({"sampleRate": 22050, "notes": [
        {"wave": "square", "frequency": 100, "duration": 0.25},
        {"wave": "sine", "frequency": 200, "start": 0.5, "duration": 0.25}]})");
    // 0.75 x 22050 = 16537.5, so this also fixes that a half rounds up.
    EXPECT_EQ(clip->frames(), 16538u);  // 0.75 s at 22050 Hz, rounded
    // The gap between the notes is silent.
    EXPECT_EQ(clip->samples()[22050 * 3 / 8], 0.0f);
}

TEST(SoundSynthTest, SlideGlidesThePitch) {
    auto clip =
        make(R"({"notes": [{"wave": "sine", "frequency": 220, "slideTo": 880, "duration": 1}]})");
    // An exponential glide from f0 to f1 over 1 s makes f0 (r - 1) / ln r cycles, r = f1 / f0.
    double cycles = 220.0 * 3 / std::log(4.0);
    // 220 x 3 / ln 4 is about 476 cycles, so about 952 crossings are expected.
    EXPECT_NEAR(zeroCrossings(clip->samples()), 2 * cycles, 2);
    // Faster at the end than at the start.
    std::vector<float> head(clip->samples().begin(), clip->samples().begin() + 4410);
    std::vector<float> tail(clip->samples().end() - 4410, clip->samples().end());
    EXPECT_GT(zeroCrossings(tail), 3 * zeroCrossings(head));
}

TEST(SoundSynthTest, WaveShapes) {
    // 1 kHz at 8 kHz: eight samples per cycle, so the shapes can be read off.
    auto at = [](const char* wave) {
        // The lambda's deduced return type is a plain vector, so the samples are copied out before
        // the temporary clip goes away. 0.001 s at 8000 Hz is 8 samples, exactly one cycle.
        return make(std::string(R"({"sampleRate": 8000, "notes": [{"wave": ")") + wave +
                    R"(", "frequency": 1000, "duration": 0.001, "gain": 0.5}]})")
            ->samples();
    };
    // The expected values are exact binary fractions, so they can be compared without a tolerance.
    // Gain 0.5 sets the peak. Triangle and saw start at zero, and the saw jumps from its top to
    // -0.5 in mid-cycle.
    EXPECT_THAT(at("square"), testing::ElementsAre(0.5, 0.5, 0.5, 0.5, -0.5, -0.5, -0.5, -0.5));
    EXPECT_THAT(at("triangle"), testing::ElementsAre(0, 0.25, 0.5, 0.25, 0, -0.25, -0.5, -0.25));
    EXPECT_THAT(at("saw"),
                testing::ElementsAre(0, 0.125, 0.25, 0.375, -0.5, -0.375, -0.25, -0.125));
}

TEST(SoundSynthTest, NoiseIsTheSameForTheSameSeed) {
    const char* text = R"({"seed": 7, "notes": [{"wave": "noise", "duration": 0.1}]})";
    auto a = make(text), b = make(text);
    EXPECT_EQ(a->samples(), b->samples());
    auto c = make(R"({"seed": 8, "notes": [{"wave": "noise", "duration": 0.1}]})");
    EXPECT_NE(a->samples(), c->samples());
    EXPECT_GT(peak(a->samples()), 0.9f);
    EXPECT_LE(peak(a->samples()), 1.0f);

    // With a frequency, each value is held for one period.
    auto held = make(
        R"({"sampleRate": 8000, "notes": [{"wave": "noise", "frequency": 1000, "duration": 0.002}]})");
    // 8000 / 1000 = 8 samples share one value, and 0.002 s holds 16 samples, so index 8 is the
    // first sample of the second value.
    const auto& s = held->samples();
    for (int i = 1; i < 8; ++i) EXPECT_EQ(s[i], s[0]);
    EXPECT_NE(s[8], s[0]);
}

// Two equal square waves add up to 2, which is clipped to 1. With gain 0.25 the peak is 2 x 0.25 =
// 0.5; clipping before the gain would give 0.25.
TEST(SoundSynthTest, MixIsScaledByTheSoundGainAndClipped) {
    auto loud = make(R"({"notes": [{"wave": "square", "frequency": 100, "duration": 0.01},
                                   {"wave": "square", "frequency": 100, "duration": 0.01}]})");
    EXPECT_EQ(peak(loud->samples()), 1.0f);
    auto quiet =
        make(R"({"gain": 0.25, "notes": [{"wave": "square", "frequency": 100, "duration": 0.01},
                                                  {"wave": "square", "frequency": 100, "duration": 0.01}]})");
    EXPECT_FLOAT_EQ(peak(quiet->samples()), 0.5f);
}

// One envelope, the length of its note in seconds, and the levels expected at chosen times. The
// envelope's four numbers are attack, decay, sustain and release.
struct EnvelopeCase {
    const char* name;
    Envelope envelope;
    float duration;
    std::vector<std::pair<double, float>> levels;  // time, expected level
};

class EnvelopeTest : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeTest, LevelFollowsTheStages) {
    const auto& c = GetParam();
    for (auto [t, level] : c.levels)
        EXPECT_NEAR(engine::envelopeLevel(c.envelope, c.duration, t), level, 1e-5)
            << "at " << t << " s";
}

// In adsr the attack reaches 1 at 0.1 s and the decay reaches the sustain level 0.5 at 0.3 s. The
// release takes the last 0.4 s, from 0.6 s on, so at 0.8 s half of 0.5 is left. In
// releaseDuringDecay the decay carries on under the release: at 0.75 s it stands at 0.25 and half
// the release remains, giving 0.125. The gate case shows that the start belongs to the note and
// the end does not.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EnvelopeTest,
    testing::Values(
        EnvelopeCase{"gate", {0, 0, 1, 0}, 1, {{-0.1, 0}, {0, 1}, {0.5, 1}, {0.999, 1}, {1, 0}}},
        EnvelopeCase{"attackOnly", {0.5, 0, 1, 0}, 1, {{0, 0}, {0.25, 0.5}, {0.5, 1}, {0.9, 1}}},
        EnvelopeCase{
            "adsr",
            {0.1f, 0.2f, 0.5f, 0.4f},
            1,
            {{0.05, 0.5}, {0.1, 1}, {0.2, 0.75}, {0.3, 0.5}, {0.6, 0.5}, {0.8, 0.25}, {1, 0}}},
        // The release starts from wherever the decay has got to.
        EnvelopeCase{"releaseDuringDecay", {0, 1, 0, 0.5f}, 1, {{0.5, 0.5}, {0.75, 0.125}}},
        EnvelopeCase{"percussive", {0, 0, 1, 0.2f}, 0.2f, {{0, 1}, {0.1, 0.5}, {0.15, 0.25}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundSynthTest, EnvelopeShapesTheSamples) {
    auto clip =
        make(R"({"sampleRate": 8000, "notes": [{"wave": "square", "frequency": 1, "duration": 1,
        "envelope": {"attack": 0.5, "release": 0.5}}]})");
    // A 1 Hz square is +1 for the first half and −1 for the second: the samples are the envelope.
    ASSERT_EQ(clip->frames(), 8000u);
    // Sample 2000 is at 0.25 s, halfway up the attack. Sample 5000 is at 0.625 s, where 0.375 s of
    // the 0.5 s release is left: 0.375 / 0.5 = 0.75, negative in the square's second half.
    EXPECT_NEAR(clip->samples()[2000], 0.5f, 1e-3f);
    EXPECT_NEAR(clip->samples()[3000], 0.75f, 1e-3f);
    EXPECT_NEAR(clip->samples()[5000], -0.75f, 1e-3f);
    EXPECT_NEAR(clip->samples()[6000], -0.5f, 1e-3f);
}

TEST(SoundSynthTest, NotesUpToTheSampleTotalAreAccepted) {
    // Four notes as long as a sound may be, at the highest rate: the most allowed.
    std::string error;
    // 4 x 120 s x 96000 Hz = 46080000 samples, exactly the limit quoted by the tooManySamples case
    // below. The description is only parsed, so the test doesn't have to render them.
    auto desc = engine::parseSoundDesc(json::parse(R"({"sampleRate": 96000, "notes": [
        {"wave": "sine", "frequency": 1, "duration": 120}, {"wave": "sine", "frequency": 2, "duration": 120},
        {"wave": "sine", "frequency": 3, "duration": 120}, {"wave": "sine", "frequency": 4, "duration": 120}]})"),
                                       "sounds/long.json", error);
    EXPECT_TRUE(desc) << error;
}

// The error is the complete message, compared for equality, so a change of wording in the parser
// has to be repeated in the table.
struct BadCase {
    const char* name;
    const char* json;
    const char* error;
};

class BadSoundTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadSoundTest, ErrorNamesTheFileAndTheField) {
    std::string error;
    EXPECT_FALSE(engine::parseSoundDesc(json::parse(GetParam().json), "sounds/click.json", error));
    EXPECT_EQ(error, GetParam().error);
}

// Most cases break a single rule. The rate and seed cases also have an empty note list, which
// fixes that those two fields are reported ahead of the notes. Limits are worked out from the
// input: half of 8000 Hz is 4000 Hz, a start of 100 s plus 30 s passes 120 s, and an attack of
// 0.25 s plus a release of 0.5 s is longer than a 0.5 s note. Noise may go without a frequency,
// but not when it slides.
INSTANTIATE_TEST_SUITE_P(
    Bad, BadSoundTest,
    testing::Values(
        BadCase{"notObject", R"([1])", "sounds/click.json: expected an object, found an array"},
        BadCase{"noNotes", R"({})", "sounds/click.json: notes: missing"},
        BadCase{"emptyNotes", R"({"notes": []})",
                "sounds/click.json: notes: expected an array of 1 to 4096 notes"},
        BadCase{"unknownTop",
                R"({"notes": [{"wave": "sine", "frequency": 1, "duration": 1}], "volume": 1})",
                "sounds/click.json: volume: unknown field"},
        BadCase{"rate", R"({"sampleRate": 100, "notes": []})",
                "sounds/click.json: sampleRate: must be from 8000 to 96000"},
        BadCase{"seed", R"({"seed": -1, "notes": []})",
                "sounds/click.json: seed: must not be negative"},
        BadCase{"wave", R"({"notes": [{"wave": "organ", "frequency": 1, "duration": 1}]})",
                "sounds/click.json: notes[0].wave: unknown wave \"organ\" (expected sine, square, "
                "triangle, saw or "
                "noise)"},
        BadCase{"noFrequency", R"({"notes": [{"wave": "sine", "duration": 1}]})",
                "sounds/click.json: notes[0].frequency: missing"},
        BadCase{
            "aboveNyquist",
            R"({"sampleRate": 8000, "notes": [{"wave": "sine", "frequency": 5000, "duration": 1}]})",
            "sounds/click.json: notes[0].frequency: must be more than 0 and at most half the "
            "sample rate (4000 Hz)"},
        BadCase{"slide",
                R"({"notes": [{"wave": "sine", "frequency": 100, "slideTo": 0, "duration": 1}]})",
                "sounds/click.json: notes[0].slideTo: must be more than 0 and at most half the "
                "sample rate (22050 "
                "Hz)"},
        BadCase{"noiseSlide", R"({"notes": [{"wave": "noise", "slideTo": 10, "duration": 1}]})",
                "sounds/click.json: notes[0].slideTo: a noise slide needs a frequency"},
        BadCase{"duration", R"({"notes": [{"wave": "sine", "frequency": 1, "duration": 0}]})",
                "sounds/click.json: notes[0].duration: must be more than 0"},
        BadCase{"tooLong",
                R"({"notes": [{"wave": "sine", "frequency": 1, "start": 100, "duration": 30}]})",
                "sounds/click.json: notes[0]: ends after 120 s, the longest sound allowed"},
        BadCase{"start",
                R"({"notes": [{"wave": "sine", "frequency": 1, "start": -1, "duration": 1}]})",
                "sounds/click.json: notes[0].start: must not be negative"},
        BadCase{"gain",
                R"({"notes": [{"wave": "sine", "frequency": 1, "duration": 1, "gain": 2}]})",
                "sounds/click.json: notes[0].gain: must be from 0 to 1"},
        BadCase{"gainType",
                R"({"notes": [{"wave": "sine", "frequency": 1, "duration": 1, "gain": "loud"}]})",
                "sounds/click.json: notes[0].gain: expected a number, found a string"},
        BadCase{
            "sustain",
            R"({"notes": [{"wave": "sine", "frequency": 1, "duration": 1, "envelope": {"sustain": 1.5}}]})",
            "sounds/click.json: notes[0].envelope.sustain: must be from 0 to 1"},
        BadCase{
            "envelopeKey",
            R"({"notes": [{"wave": "sine", "frequency": 1, "duration": 1, "envelope": {"hold": 1}}]})",
            "sounds/click.json: notes[0].envelope.hold: unknown field"},
        BadCase{"envelopeTooLong",
                R"({"notes": [{"wave": "sine", "frequency": 1, "duration": 0.5,
                               "envelope": {"attack": 0.25, "release": 0.5}}]})",
                "sounds/click.json: notes[0].envelope: attack + decay + release (0.750000 s) is "
                "longer than the "
                "note's duration"},
        // Each note keeps its limits, but together they would take minutes to make.
        BadCase{"tooManySamples",
                R"({"sampleRate": 96000, "notes": [
                    {"wave": "sine", "frequency": 1, "duration": 120},
                    {"wave": "sine", "frequency": 2, "duration": 120},
                    {"wave": "sine", "frequency": 3, "duration": 120},
                    {"wave": "sine", "frequency": 4, "duration": 120},
                    {"wave": "sine", "frequency": 5, "duration": 0.5}]})",
                "sounds/click.json: notes: together the notes last 480.5 s, 46128000 samples at 96000 Hz; "
                "at most 46080000 samples are allowed"},
        BadCase{
            "secondNote",
            R"({"notes": [{"wave": "sine", "frequency": 1, "duration": 1}, {"wave": "saw", "frequency": 1}]})",
            "sounds/click.json: notes[1].duration: missing"}),
    [](const auto& info) { return std::string(info.param.name); });

class SoundFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture don't share a directory
        // and one test's cleanup can't remove another's files.
        dir = std::filesystem::temp_directory_path() /
              ("sound_synth_test_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path write(const std::string& name, const std::string& text) {
        auto p = dir / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned for loading.
        std::ofstream(p) << text;
        return p;
    }
    std::filesystem::path dir;
};

TEST_F(SoundFileTest, ClipIsNamedAfterTheFile) {
    std::string error;
    auto clip = engine::loadSoundFile(
        write("levelComplete.json",
              R"({"notes": [{"wave": "triangle", "frequency": 523.25, "duration": 0.2}]})"),
        error);
    ASSERT_TRUE(clip) << error;
    // The clip takes the file name without its extension.
    EXPECT_EQ(clip->name(), "levelComplete");
    // 0.2 s at the default rate of 44100 Hz.
    EXPECT_EQ(clip->frames(), 8820u);
}

// One error string serves all three loads, and the exact comparisons show that a new failure
// replaces the old text instead of adding to it.
TEST_F(SoundFileTest, UnreadableFilesAreErrorsNamingTheFile) {
    std::string error;
    EXPECT_FALSE(engine::loadSoundFile(dir / "missing.json", error));
    EXPECT_THAT(error, HasSubstr("missing.json: cannot read"));

    auto bad = write("bad.json", "{\"notes\": [");
    EXPECT_FALSE(engine::loadSoundFile(bad, error));
    // The text has 11 characters, so column 12 is just past its end. The wording after the
    // position is the JSON library's own and can change with its version.
    EXPECT_EQ(error, bad.string() + ": not valid JSON at line 1, column 12: syntax error while parsing value - "
                     "unexpected end of input; expected '[', '{', or a literal");

    auto wrong = write("wrong.json", R"({"notes": [{"wave": "sine", "duration": 1}]})");
    EXPECT_FALSE(engine::loadSoundFile(wrong, error));
    // Valid JSON that is no valid sound gets the parser's field message, with the file's full path
    // in front.
    EXPECT_EQ(error, wrong.string() + ": notes[0].frequency: missing");
}

}  // namespace
