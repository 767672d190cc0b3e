// What the depth-bounded parse of outside JSON costs over a bare parse, on the
// shipped level-text table and main scene, and how fast a text nested 100,000
// deep is refused.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/core/json_text.h"

namespace {

// Reads the whole file into memory, so disk time stays outside the timed loops. A file that cannot
// be opened gives an empty string, not an error here.
std::string readAsset(const char* path) {
    std::ifstream in(std::string(BT_SOURCE_DIR) + "/assets/" + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Indexed by each benchmark's Arg: 0 is the text table, 1 the scene. A new entry is measured only
// once both registrations below get its index.
const char* const kFiles[] = {"texts/levels.json", "scenes/Main.json"};

void BM_BareParse(benchmark::State& state) {
    const std::string text = readAsset(kFiles[state.range(0)]);
    // The two true flags make malformed text throw and let comments through; the second matches
    // allowComments in the bounded parse, so both accept the same files.
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_BareParse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DepthBoundedParse(benchmark::State& state) {
    const std::string text = readAsset(kFiles[state.range(0)]);
    engine::JsonTextError error;
    for (auto _ : state) {
        auto parsed = engine::parseJsonText(text, error, /*allowComments=*/true);
        if (!parsed) state.SkipWithError(error.text().c_str());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_DepthBoundedParse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RefuseHundredThousandDeep(benchmark::State& state) {
    // Brackets balance, 200,000 bytes of well-formed JSON, so nesting depth is the only ground for
    // refusal.
    const std::string text = std::string(100000, '[') + std::string(100000, ']');
    engine::JsonTextError error;
    for (auto _ : state) benchmark::DoNotOptimize(engine::parseJsonText(text, error));
}
BENCHMARK(BM_RefuseHundredThousandDeep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
