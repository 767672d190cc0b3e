// Cost of drawing sprite pictures from data: shapes in plain C++, and text and
// emoji through the media module.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "platform/engine/render/shape_raster.h"
#include "platform/engine/render/sprite_desc.h"
#include "platform/media/sdl_media_source.h"

namespace {

void BM_Circle(benchmark::State& state) {
    engine::ShapeDesc s;
    s.kind = engine::ShapeKind::Circle;
    s.radius = static_cast<float>(state.range(0)) / 2;
    s.outline = engine::Color::black();
    s.outlineWidth = 4;
    for (auto _ : state) benchmark::DoNotOptimize(engine::rasteriseShape(s));
    state.SetLabel(std::to_string(state.range(0)) + " px square");
}
BENCHMARK(BM_Circle)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_Polygon(benchmark::State& state) {
    engine::ShapeDesc s;
    s.kind = engine::ShapeKind::Polygon;
    const int corners = static_cast<int>(state.range(0));
    for (int i = 0; i < corners; ++i) {
        float a = 2 * engine::kPi * i / corners, r = (i % 2) ? 120.0f : 256.0f;
        s.points.push_back({256 + r * std::cos(a), 256 + r * std::sin(a)});
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::rasteriseShape(s));
}
BENCHMARK(BM_Polygon)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

// The most a sprite description may ask of the rasteriser: a star whose spikes
// reach the centre, outlined, with as many points as its picture size allows
// (points × pixels at kMaxPolygonWork). Argument: the picture's side.
void BM_PolygonAtTheLimit(benchmark::State& state) {
    engine::ShapeDesc s;
    s.kind = engine::ShapeKind::Polygon;
    const int side = static_cast<int>(state.range(0));
    const auto corners = static_cast<int>(
        std::min<std::uint64_t>(engine::kMaxPolygonPoints, engine::kMaxPolygonWork / (std::uint64_t(side) * side)));
    const float half = side / 2.0f;
    for (int i = 0; i < corners; ++i) {
        float a = 2 * engine::kPi * i / corners, r = (i % 2) ? 0.5f : half;
        s.points.push_back({half + r * std::cos(a), half + r * std::sin(a)});
    }
    s.outline = engine::Color::black();
    s.outlineWidth = 8;
    for (auto _ : state) benchmark::DoNotOptimize(engine::rasteriseShape(s));
    state.SetLabel(std::to_string(corners) + " points, " + std::to_string(side) + " px square");
}
BENCHMARK(BM_PolygonAtTheLimit)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_Emoji(benchmark::State& state) {
    media::SdlMediaSource media;
    for (auto _ : state) benchmark::DoNotOptimize(media.renderEmoji("🍎", static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Emoji)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) {
    media::SdlMediaSource media;
    for (auto _ : state) benchmark::DoNotOptimize(media.renderText("Find the hidden cat", 64, engine::Color::black()));
}
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond);

// The largest text a description may ask for (kMaxTextPictureArea reckoned):
// 64 lines of 64 characters at 64 px, or one line of 16 at 1024 px.
void BM_TextAtTheLimit(benchmark::State& state) {
    media::SdlMediaSource media;
    const int size = static_cast<int>(state.range(0));
    const auto perSide = static_cast<int>(4096 / size);
    const int lines = size >= 1024 ? 1 : perSide, width = size >= 1024 ? 16 : perSide;
    std::string text;
    for (int l = 0; l < lines; ++l) text += (l ? "\n" : "") + std::string(width, 'W');
    for (auto _ : state) benchmark::DoNotOptimize(media.renderText(text, size, engine::Color::black()));
    state.SetLabel(std::to_string(lines) + " lines of " + std::to_string(width) + " at " + std::to_string(size) + " px");
}
BENCHMARK(BM_TextAtTheLimit)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
