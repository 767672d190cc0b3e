// Drawing one headless screenshot of the shipped loading screen and first
// level, read through the real loader: the software rasteriser the screenshots
// use against SDL's own software renderer under the same drawer as the window
// (what screenshots used before), side by side; then writing that frame as a
// PNG file with our own encoder against SDL_image's writer, side by side.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include <memory>
#include <string>

#include "bench/shipped_assets.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/draw_list/render_system.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/png_encode.h"
#include "platform/engine/render/software_rasteriser.h"
#include "platform/media/sdl_media_source.h"
#include "platform/sdl/sdl_renderer.h"

namespace {

// The scene file (and, for a level, a camera like the main scene's) built
// into an engine over the shipped assets, and its draw list at 1080 × 1920.
struct Shipped : ShippedAssets {
    engine::DrawList list;

    Shipped(const std::string& path, const char* kind) {
        if (!error.empty()) return;
        engine::AssetHandle load = assets->loadPathAsync(path, kind);
        for (int i = 0; i < 100 && !load.isDone(); ++i) engine.tick();
        auto file = load.as<engine::ObjectTemplate>();
        if (!file) {
            error = path + ": " + load.error();
            return;
        }
        if (file->rootCount() == 1 && std::string(kind) == engine::ObjectTemplate::kKind) {
            auto& camera = engine.createObject("Main Camera");
            camera.setTag(engine::Camera::kMainTag);
            camera.transform().setPosition({0, 0, -10});
            auto* c = camera.addComponent<engine::Camera>();
            c->setOrthographicSize(9.6f);
            c->setBackgroundColor({253 / 255.0f, 235 / 255.0f, 241 / 255.0f, 1});
        }
        file->instantiateAll(engine);
        engine::Screen::of(engine).setSize(1080, 1920);
        list = engine::RenderSystem::install(engine).buildNow();
    }
};

void softwareRasteriser(benchmark::State& state, const char* path, const char* kind) {
    Shipped scene(path, kind);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    engine::SoftwareRasteriser rasteriser(1080, 1920);
    for (auto _ : state) {
        rasteriser.draw(scene.list);
        benchmark::DoNotOptimize(rasteriser.premultipliedPixels().data());
    }
    state.counters["commands"] = static_cast<double>(scene.list.commands.size());
}

void sdlSoftwareRenderer(benchmark::State& state, const char* path, const char* kind) {
    Shipped scene(path, kind);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    {
        sdl::SdlRenderer drawer(renderer);
        for (auto _ : state) {
            drawer.draw(scene.list);
            SDL_RenderPresent(renderer);
            benchmark::DoNotOptimize(surface->pixels);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// The frame of a shipped scene as a screenshot holds it (straight alpha).
engine::Texture drawnFrame(const char* path, const char* kind, std::string& error) {
    Shipped scene(path, kind);
    error = scene.error;
    engine::SoftwareRasteriser rasteriser(1080, 1920);
    rasteriser.draw(scene.list);
    return rasteriser.picture();
}

// Our encoder, written through the media source as a screenshot is (a
// temporary file, fsync, rename). Counter: the file's size.
void pngOwnEncoder(benchmark::State& state, const char* path, const char* kind) {
    std::string error;
    engine::Texture frame = drawnFrame(path, kind, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    media::SdlMediaSource media;
    const auto file = std::filesystem::temp_directory_path() / ("shot_bench_" + std::to_string(::getpid()) + ".png");
    for (auto _ : state) {
        std::string failed = media.savePng(frame, file);
        if (!failed.empty()) state.SkipWithError(failed.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

// SDL_image's writer, as screenshots were saved before (fsync and rename left out).
void pngSdlImage(benchmark::State& state, const char* path, const char* kind) {
    std::string error;
    engine::Texture frame = drawnFrame(path, kind, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<engine::Rgba8> pixels(frame.pixels().begin(), frame.pixels().end());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), frame.width(), frame.height(), 32,
                                                              frame.width() * 4, SDL_PIXELFORMAT_RGBA32);
    const auto file = std::filesystem::temp_directory_path() / ("shot_bench_sdl_" + std::to_string(::getpid()) + ".png");
    for (auto _ : state)
        if (IMG_SavePNG(surface, file.c_str()) != 0) state.SkipWithError(SDL_GetError());
    SDL_FreeSurface(surface);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

const char* const kPrefab = engine::ObjectTemplate::kKind;
const char* const kScene = engine::ObjectTemplate::kSceneKind;

BENCHMARK_CAPTURE(softwareRasteriser, Preload, "scenes/Preload.json", kScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRenderer, Preload, "scenes/Preload.json", kScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(softwareRasteriser, Level2, "levels/Level2.json", kPrefab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRenderer, Level2, "levels/Level2.json", kPrefab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pngOwnEncoder, Preload, "scenes/Preload.json", kScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pngSdlImage, Preload, "scenes/Preload.json", kScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pngOwnEncoder, Level2, "levels/Level2.json", kPrefab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pngSdlImage, Level2, "levels/Level2.json", kPrefab)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
