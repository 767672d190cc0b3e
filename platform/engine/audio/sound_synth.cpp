/*
 * Turns a JSON description into mono samples in two stages. Reading checks each field and the
 * total work, and throws a FieldError that parseSoundDesc turns into an error string. Rendering
 * then adds the notes one by one into a shared float buffer, shaped by wave, glide and envelope,
 * and applies the overall gain and clipping at the end. The length is computed apart from the
 * samples, so a clip can know how long it is before anything is rendered. Both use the same
 * rounding and must stay in step.
 */
#include "platform/engine/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/assets/field_reader.h"
#include "platform/engine/core/json_text.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr double kTwoPi = 6.283185307179586476925;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = kMaxSoundRate;
// Larger description files are refused unread.
constexpr std::uintmax_t kMaxDescBytes = 1u << 20;
// Rounding slack when checking that the envelope fits the note.
constexpr float kFitSlack = 1e-6f;

struct WaveName {
    const char* name;
    Wave wave;
};
constexpr WaveName kWaveNames[] = {{"sine", Wave::Sine},
                                   {"square", Wave::Square},
                                   {"triangle", Wave::Triangle},
                                   {"saw", Wave::Saw},
                                   {"noise", Wave::Noise}};

float unitRange(ObjectReader& r, std::string_view key, float fallback) {
    float v = r.number(key, fallback);
    if (v < 0 || v > 1) throw FieldError(r.pathOf(key), "must be from 0 to 1");
    return v;
}

float nonNegative(ObjectReader& r, std::string_view key, float fallback) {
    float v = r.number(key, fallback);
    if (v < 0) throw FieldError(r.pathOf(key), "must not be negative");
    return v;
}

// Above half the sample rate a tone would alias to a lower pitch, so at 44100 Hz the highest
// accepted value is 22050. The negated test also turns away NaN.
float pitch(ObjectReader& r, std::string_view key, int sampleRate) {
    float v = r.number(key);
    if (!(v > 0) || v > sampleRate / 2.0f)
        throw FieldError(r.pathOf(key), "must be more than 0 and at most half the sample rate (" +
                                            std::to_string(sampleRate / 2) + " Hz)");
    return v;
}

Envelope readEnvelope(const json& value, const std::string& path, float duration) {
    ObjectReader r(value, path);
    Envelope e;
    e.attack = nonNegative(r, "attack", 0);
    e.decay = nonNegative(r, "decay", 0);
    e.sustain = unitRange(r, "sustain", 1);
    e.release = nonNegative(r, "release", 0);
    r.finish();
    // Float sums can land just above the duration, as three parts meant to fill the note exactly
    // may do; the slack accepts those.
    if (e.attack + e.decay + e.release > duration + kFitSlack)
        throw FieldError(path, "attack + decay + release (" +
                                   std::to_string(e.attack + e.decay + e.release) +
                                   " s) is longer than the note's duration");
    return e;
}

NoteDesc readNote(const json& value, const std::string& path, int sampleRate) {
    ObjectReader r(value, path);
    NoteDesc n;
    std::string wave = r.string("wave");
    auto it = std::find_if(std::begin(kWaveNames), std::end(kWaveNames),
                           [&](const WaveName& w) { return wave == w.name; });
    if (it == std::end(kWaveNames))
        throw FieldError(
            r.pathOf("wave"),
            "unknown wave \"" + wave + "\" (expected sine, square, triangle, saw or noise)");
    n.wave = it->wave;
    // Noise may omit its frequency, which then stays 0 and means a fresh value per sample. A slide
    // from 0 is refused because renderNote divides by the starting frequency.
    if (n.wave == Wave::Noise && !r.has("frequency")) {
        if (r.has("slideTo"))
            throw FieldError(r.pathOf("slideTo"), "a noise slide needs a frequency");
    } else {
        n.frequency = pitch(r, "frequency", sampleRate);
        if (r.has("slideTo")) n.slideTo = pitch(r, "slideTo", sampleRate);
    }
    n.start = nonNegative(r, "start", 0);
    n.duration = r.number("duration");
    if (!(n.duration > 0)) throw FieldError(r.pathOf("duration"), "must be more than 0");
    if (double(n.start) + n.duration > kMaxSoundSeconds)
        throw FieldError(path, "ends after " + std::to_string(int(kMaxSoundSeconds)) +
                                   " s, the longest sound allowed");
    n.gain = unitRange(r, "gain", 1);
    if (const json* env = r.optional("envelope"))
        n.envelope = readEnvelope(*env, r.pathOf("envelope"), n.duration);
    r.finish();
    return n;
}

SoundDesc readSoundDesc(const json& value) {
    ObjectReader r(value, "");
    SoundDesc d;
    d.sampleRate = r.integer("sampleRate", kDefaultSoundRate);
    if (d.sampleRate < kMinRate || d.sampleRate > kMaxRate)
        throw FieldError("sampleRate", "must be from " + std::to_string(kMinRate) + " to " +
                                           std::to_string(kMaxRate));
    d.gain = unitRange(r, "gain", 1);
    int seed = r.integer("seed", 1);
    if (seed < 0) throw FieldError("seed", "must not be negative");
    d.seed = static_cast<std::uint32_t>(seed);
    const json& notes = r.require("notes");
    if (!notes.is_array() || notes.empty() || notes.size() > kMaxSoundNotes)
        throw FieldError("notes",
                         "expected an array of 1 to " + std::to_string(kMaxSoundNotes) + " notes");
    for (std::size_t i = 0; i < notes.size(); ++i)
        d.notes.push_back(readNote(notes[i], fieldPath("notes", i), d.sampleRate));
    r.finish();
    // Every note may keep its limits while together they would take minutes to make.
    double seconds = 0;
    // Counted per note, overlaps included, since each note is rendered in full even where it
    // shares time with others. A 0.25 s note at 44100 Hz counts 11025; the limit is 4 × 120 ×
    // 96000 = 46080000.
    std::uint64_t samples = 0;
    for (const NoteDesc& n : d.notes) {
        seconds += n.duration;
        samples += static_cast<std::uint64_t>(std::llround(double(n.duration) * d.sampleRate));
    }
    if (samples > kMaxSoundNoteSamples) {
        std::ostringstream what;
        what << "together the notes last " << seconds << " s, " << samples << " samples at " << d.sampleRate
             << " Hz; at most " << kMaxSoundNoteSamples << " samples are allowed";
        throw FieldError("notes", what.str());
    }
    return d;
}

// SplitMix64: small, fast and the same everywhere.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint64_t seed) : state_(seed) {}
    float next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The shift keeps the top 24 bits, 0 to 16777215, which a float holds exactly. Dividing by
        // 8388608 and taking 1 away gives -1 up to just under 1.
        return static_cast<float>(z >> 40) / static_cast<float>(1u << 23) - 1.0f;
    }

  private:
    std::uint64_t state_;
};

// One period of each wave over phase 0..1; all but noise start at 0 and rise.
float waveAt(Wave wave, double phase) {
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * phase));
        case Wave::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        // Peaks at 1 for phase 0.25, crosses 0 at 0.5 and reaches -1 at 0.75.
        case Wave::Triangle:
            if (phase < 0.25) return static_cast<float>(4 * phase);
            if (phase < 0.75) return static_cast<float>(2 - 4 * phase);
            return static_cast<float>(4 * phase - 4);
        case Wave::Saw:
            // Climbs to nearly 1 at mid-period, then drops to -1 and climbs back to 0, so the wrap
            // itself makes no jump.
            return static_cast<float>(phase < 0.5 ? 2 * phase : 2 * phase - 2);
        case Wave::Noise:
            break;
    }
    // Noise has no shape over the phase; renderNote supplies its values.
    return 0;
}

std::size_t frameAt(double seconds, int rate) {
    return static_cast<std::size_t>(std::llround(seconds * rate));
}

// Adds one note into `mix`, which must already be sized; frames past its end are dropped. Start
// and duration are rounded separately, as in frameCount.
void renderNote(const NoteDesc& n, int rate, std::uint64_t seed, std::vector<float>& mix) {
    std::size_t first = frameAt(n.start, rate);
    std::size_t count = frameAt(n.duration, rate);
    NoiseSource noise(seed);
    float held = noise.next();
    double phase = 0;
    // A slide multiplies the pitch evenly over time: from 440 to 880 the ratio is 2, and halfway
    // the frequency is 440 × √2, about 622 Hz.
    double ratio = n.slideTo ? double(*n.slideTo) / n.frequency : 1.0;
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        float value;
        if (n.wave == Wave::Noise) {
            // With a frequency, one random value is held for a whole period, which makes lower
            // noise; `held` changes when the phase wraps.
            value = n.frequency > 0 ? held : noise.next();
        } else {
            value = waveAt(n.wave, phase);
        }
        mix[first + i] += value * n.gain * envelopeLevel(n.envelope, n.duration, t);
        double freq = n.slideTo ? n.frequency * std::pow(ratio, t / n.duration) : n.frequency;
        // The phase is accumulated step by step, so a changing frequency bends the wave without a
        // jump.
        phase += freq / rate;
        if (phase >= 1) {
            phase -= std::floor(phase);
            if (n.wave == Wave::Noise) held = noise.next();
        }
    }
}

}  // namespace

double SoundDesc::length() const {
    double end = 0;
    for (const NoteDesc& n : notes) end = std::max(end, double(n.start) + n.duration);
    return end;
}

// With attack 0.01, decay 0.05, sustain 0.7 and release 0.1 in a 0.25 s note, t = 0.2 is past the
// decay, so the level is 0.7. The release began at 0.15 and has half its time left, giving 0.35.
float envelopeLevel(const Envelope& e, float duration, double t) {
    if (t < 0 || t >= duration) return 0;
    // With a zero attack this test fails for every t that gets here, so there is no division by
    // zero; the decay and release tests guard theirs likewise.
    if (t < e.attack) return static_cast<float>(t / e.attack);
    double level = e.sustain;
    double afterAttack = t - e.attack;
    if (afterAttack < e.decay) level = 1 - (1 - e.sustain) * (afterAttack / e.decay);
    double releaseStart = double(duration) - e.release;
    // The release ramps down from wherever the envelope is when it begins.
    if (t >= releaseStart && e.release > 0) level *= (duration - t) / e.release;
    return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

std::optional<SoundDesc> parseSoundDesc(const json& value, std::string_view file,
                                        std::string& error) {
    try {
        return readSoundDesc(value);
    } catch (const FieldError& e) {
        error = file.empty() ? std::string(e.what()) : std::string(file) + ": " + e.what();
        return std::nullopt;
    }
}

namespace {

// Must equal the size of what mixNotes returns, because synthesizeWhenNeeded promises this length
// before the samples exist.
std::size_t frameCount(const SoundDesc& desc) {
    std::size_t frames = 0;
    for (const NoteDesc& n : desc.notes)
        frames = std::max(frames, frameAt(n.start, desc.sampleRate) + frameAt(n.duration, desc.sampleRate));
    return frames;
}

std::vector<float> mixNotes(const SoundDesc& desc) {
    std::vector<float> mix(frameCount(desc), 0.0f);
    for (std::size_t i = 0; i < desc.notes.size(); ++i) {
        // Each note gets its own stream, so adding a note leaves the others' noise alone.
        std::uint64_t seed = (std::uint64_t(desc.seed) << 32) ^ (i * 0xD1B54A32D192ED03ull);
        renderNote(desc.notes[i], desc.sampleRate, seed, mix);
    }
    // Clipping waits until the gain is applied: two notes adding up to 1.6 under a gain of 0.5
    // come out at 0.8, undamaged.
    for (float& s : mix) s = std::clamp(s * desc.gain, -1.0f, 1.0f);
    return mix;
}

}  // namespace

std::shared_ptr<AudioClip> synthesize(const SoundDesc& desc, std::string name) {
    return std::make_shared<AudioClip>(std::move(name), desc.sampleRate, 1, mixNotes(desc));
}

// The description is captured by value, since the samples may be made long after the caller's copy
// has gone.
std::shared_ptr<AudioClip> synthesizeWhenNeeded(const SoundDesc& desc, std::string name) {
    return std::make_shared<AudioClip>(std::move(name), desc.sampleRate, 1, frameCount(desc),
                                       [desc] { return mixNotes(desc); });
}

std::shared_ptr<AudioClip> loadSoundFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error-code form does not throw, so a missing file is reported through `error`.
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot read (" + ec.message() + ")";
        return nullptr;
    }
    if (size > kMaxDescBytes) {
        error = file.string() + ": larger than " + std::to_string(kMaxDescBytes) + " bytes";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        error = file.string() + ": cannot open";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto value = parseJsonText(text.str(), file.string(), error);
    if (!value) return nullptr;
    auto desc = parseSoundDesc(*value, file.string(), error);
    if (!desc) return nullptr;
    // A description error has surfaced by now; only the rendering is put off.
    return synthesizeWhenNeeded(*desc, file.stem().string());
}

}  // namespace engine
