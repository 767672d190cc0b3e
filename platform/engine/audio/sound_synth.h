#pragma once
// Sounds as data: a clip synthesised from a short JSON description, so the
// game ships its effects and music as text. A description is
//   {"sampleRate": 44100, "gain": 1, "seed": 1,
//    "notes": [{"wave": "sine", "frequency": 440, "slideTo": 880,
//               "start": 0, "duration": 0.25, "gain": 0.5,
//               "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.7, "release": 0.1}}]}
// Only "notes" is required; see docs/audio.md for every field and its range.
// The result is mono and the same on every run (noise comes from the seed).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio/audio_clip.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

inline constexpr int kDefaultSoundRate = 44100;
// Longest sound a description may make, seconds.
inline constexpr double kMaxSoundSeconds = 120;
inline constexpr std::size_t kMaxSoundNotes = 4096;
inline constexpr int kMaxSoundRate = 96000;
// Most samples all the notes of one sound may make together (each note
// duration × sampleRate): four notes as long as a sound may be, at the highest
// rate. Making them costs time in proportion (bench/sound_synth_bench.cpp).
inline constexpr std::uint64_t kMaxSoundNoteSamples = 4 * std::uint64_t(kMaxSoundSeconds) * kMaxSoundRate;

// Seconds; the note sounds for `duration` in all, its release included.
struct Envelope {
    float attack = 0;
    float decay = 0;
    // Level held between the decay and the release, 0..1.
    float sustain = 1;
    float release = 0;

    bool operator==(const Envelope&) const = default;
};

struct NoteDesc {
    Wave wave = Wave::Sine;
    // Hz. For noise: how often a new random value is drawn; 0 draws one per sample.
    float frequency = 0;
    // Hz reached at the end of the note (an exponential glide); none holds the pitch.
    std::optional<float> slideTo;
    // Seconds from the start of the sound.
    float start = 0;
    float duration = 0;
    float gain = 1;
    Envelope envelope;

    bool operator==(const NoteDesc&) const = default;
};

struct SoundDesc {
    int sampleRate = kDefaultSoundRate;
    // Applied to the mix of all notes, which is then clipped to -1..1.
    float gain = 1;
    std::uint32_t seed = 1;
    std::vector<NoteDesc> notes;

    bool operator==(const SoundDesc&) const = default;
    // Seconds: the end of the last note.
    double length() const;
};

// Parses a description; on failure returns nothing and sets `error` to
// "<file>: <field path>: <what is wrong>".
std::optional<SoundDesc> parseSoundDesc(const nlohmann::json& value, std::string_view file,
                                        std::string& error);
// The envelope's level (0..1) at `t` seconds into a note of `duration` seconds.
float envelopeLevel(const Envelope& envelope, float duration, double t);
// The samples a description asks for, as a clip called `name`.
std::shared_ptr<AudioClip> synthesize(const SoundDesc& desc, std::string name);
// The same clip, its samples made only when first asked for (AudioClip::ready()):
// its length is known at once, so a run that only times sounds makes none.
std::shared_ptr<AudioClip> synthesizeWhenNeeded(const SoundDesc& desc, std::string name);
// Reads and parses a description file into a clip synthesised when needed,
// named after the file's stem. Null with `error` set when the file is missing or bad.
std::shared_ptr<AudioClip> loadSoundFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
