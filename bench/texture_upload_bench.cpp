// Uploading a writable 1024 × 1024 texture after a 60-pixel brush stroke: only
// the dirty region against the whole texture, on the software renderer (no
// display needed).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/engine/render/texture.h"
#include "platform/sdl/sdl_renderer.h"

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
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    {
        sdl::SdlRenderer drawer(renderer);
        auto texture = std::make_shared<engine::Texture>(kSide, kSide, engine::Rgba8{200, 120, 40, 255});
        drawer.upload(texture);
        int step = 0;
        for (auto _ : state) {
            state.PauseTiming();
            dab(*texture, step++);
            // The whole-texture case marks everything dirty, as an uploader without regions would.
            if (wholeTexture) texture->writeAllPixels();
            state.ResumeTiming();
            benchmark::DoNotOptimize(drawer.upload(texture));
        }
        const auto& s = drawer.stats();
        state.counters["pixels_per_upload"] =
            static_cast<double>(s.uploadedPixels - kSide * kSide) / static_cast<double>(state.iterations());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_UploadDirtyRegion(benchmark::State& state) { upload(state, false); }
void BM_UploadWholeTexture(benchmark::State& state) { upload(state, true); }

BENCHMARK(BM_UploadDirtyRegion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadWholeTexture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
