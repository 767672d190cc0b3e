// Cost of making sounds from their descriptions: a short effect as the game
// ships them, and the most one description may ask for (kMaxSoundNoteSamples).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/audio/sound_synth.h"

namespace {

// Malformed JSON throws inside nlohmann's parse, and a description the sound parser turns down
// becomes a runtime_error carrying its message, so a bad literal stops the run instead of being
// timed.
engine::SoundDesc describe(const std::string& text) {
    std::string error;
    auto desc = engine::parseSoundDesc(nlohmann::json::parse(text), "bench.json", error);
    if (!desc) throw std::runtime_error(error);
    return *desc;
}

void BM_ShortEffect(benchmark::State& state) {
    // Described once, before the loop, so parsing is not timed. The noise runs from 0.02 s to 0.07
    // s, inside the 0.08 s square note, so the two overlap.
    engine::SoundDesc desc = describe(R"({"notes": [
        {"wave": "square", "frequency": 880, "slideTo": 1320, "duration": 0.08, "gain": 0.4,
         "envelope": {"attack": 0.002, "release": 0.05}},
        {"wave": "noise", "start": 0.02, "duration": 0.05, "gain": 0.2}]})");
    for (auto _ : state) benchmark::DoNotOptimize(engine::synthesize(desc, "effect"));
}
BENCHMARK(BM_ShortEffect)->Unit(benchmark::kMicrosecond);

void BM_SoundAtTheLimit(benchmark::State& state) {
    // Each note is 120 s × 96,000 = 11,520,000 samples, 46,080,000 over the four.
    engine::SoundDesc desc = describe(R"({"sampleRate": 96000, "notes": [
        {"wave": "sine", "frequency": 220, "slideTo": 440, "duration": 120},
        {"wave": "saw", "frequency": 330, "duration": 120},
        {"wave": "triangle", "frequency": 440, "duration": 120},
        {"wave": "noise", "frequency": 1000, "duration": 120}]})");
    for (auto _ : state) benchmark::DoNotOptimize(engine::synthesize(desc, "long"));
    state.SetLabel("4 notes of 120 s at 96 kHz");
}
BENCHMARK(BM_SoundAtTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
