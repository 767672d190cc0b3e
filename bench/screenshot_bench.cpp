// Drawing one headless screenshot of the shipped loading screen and first
// level, read through the real loader: the software rasteriser the screenshots
// use against SDL's own software renderer under the same drawer as the window
// (what screenshots used before), side by side.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/registration.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/draw_list/render_system.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/software_rasteriser.h"
#include "platform/media/sdl_media_source.h"
#include "platform/sdl/sdl_renderer.h"

namespace {

// The scene file (and, for a level, a camera like the main scene's) built
// into an engine, and its draw list at 1080 × 1920.
struct Shipped {
    engine::Engine engine;
    std::shared_ptr<media::SdlMediaSource> media = std::make_shared<media::SdlMediaSource>();
    engine::ComponentRegistry registry;
    std::shared_ptr<engine::Assets> assets;
    engine::DrawList list;
    std::string error;

    Shipped(const std::string& path, const char* kind) {
        engine::setConsoleLogging(false);
        engine.setService<engine::MediaSource>(media);
        app::registerGameComponents(registry, media);
        auto opened = engine::Assets::open(engine, BT_SOURCE_DIR "/assets", {}, registry);
        if (!opened.value) {
            error = opened.error;
            return;
        }
        assets = opened.value;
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

const char* const kPrefab = engine::ObjectTemplate::kKind;
const char* const kScene = engine::ObjectTemplate::kSceneKind;

BENCHMARK_CAPTURE(softwareRasteriser, Preload, "scenes/Preload.json", kScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRenderer, Preload, "scenes/Preload.json", kScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(softwareRasteriser, Level2, "levels/Level2.json", kPrefab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRenderer, Level2, "levels/Level2.json", kPrefab)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
