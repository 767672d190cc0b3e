// Cost of drawing sprite pictures from data: shapes in plain C++, and text and
// emoji through the media module.
#include <benchmark/benchmark.h>

#include "platform/engine/render/shape_raster.h"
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

}  // namespace

BENCHMARK_MAIN();
