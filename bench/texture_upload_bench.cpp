// Uploading a writable 1024 × 1024 texture after a 60-pixel brush stroke: only
// the dirty region against the whole texture, on the software renderer (no
// display needed).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/render/texture.h"
#include "platform/sdl/sdl_offscreen.h"

namespace {

constexpr int kSide = 1024;
constexpr int kBrush = 60;

// One dab of a round 60-pixel brush at a place that moves each iteration, as
// an eraser stroke does; returns the touched rectangle.
engine::IntRect dab(engine::Texture& t, int step) {
    int cx = 100 + (step * 7) % (kSide - 200), cy = 100 + (step * 13) % (kSide - 200);
    engine::IntRect r{cx - kBrush / 2, cy - kBrush / 2, kBrush, kBrush};
    auto px = t.writePixels(r);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= kBrush * kBrush / 4) px[static_cast<std::size_t>(y) * kSide + x].a = 0;
        }
    return r;
}

void upload(benchmark::State& state, bool wholeTexture) {
    sdl::OffscreenRenderer offscreen(64, 64);
    if (!offscreen.ok()) {
        state.SkipWithError(offscreen.error().c_str());
        return;
    }
    auto texture = std::make_shared<engine::Texture>(kSide, kSide, engine::Rgba8{200, 120, 40, 255});
    offscreen.drawer()->upload(texture);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dab(*texture, step++);
        // The whole-texture case marks everything dirty, as an uploader without regions would.
        if (wholeTexture) texture->writeAllPixels();
        state.ResumeTiming();
        benchmark::DoNotOptimize(offscreen.drawer()->upload(texture));
    }
    const auto& s = offscreen.drawer()->stats();
    state.counters["pixels_per_upload"] =
        static_cast<double>(s.uploadedPixels - kSide * kSide) / static_cast<double>(state.iterations());
}

void BM_UploadDirtyRegion(benchmark::State& state) { upload(state, false); }
void BM_UploadWholeTexture(benchmark::State& state) { upload(state, true); }

BENCHMARK(BM_UploadDirtyRegion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadWholeTexture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
