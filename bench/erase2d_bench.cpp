// The texture eraser on a 1024 × 1024 picture: one scribbled stroke of 60
// brushed frames (brush radius 30 pixels, about 14 pixels a frame), then the
// release that measures the erased fraction. Two methods side by side:
//   literal: the pixels as a float colour array; every brushed frame writes
//            the whole array into the texture and uploads all of it; the
//            release rescans every pixel;
//   ours:    the Erase2D component: byte pixels edited in place, only the
//            changed pixels uploaded, the erased count kept as pixels change.
// Uploads go to SDL's software renderer (no display needed). The side-by-side
// benchmark times both in each iteration and reports literal ÷ ours as "ratio".
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/texture.h"
#include "platform/sdl/sdl_renderer.h"
#include "puzzles/draw_move_erase/erase2d.h"

namespace {

constexpr int kSide = 1024;
constexpr int kRadius = 30;
constexpr int kFrames = 60;
constexpr float kPixelsPerUnit = 100;
const engine::Rgba8 kPaint{120, 160, 220, 255};

// The brush centre (pixels from the bottom left) in frame k of the stroke.
PixelPoint strokeAt(int k) {
    return {150 + 12 * k, 512 + static_cast<int>(std::lround(200 * std::sin(k / 6.0)))};
}

// ---------------------------------------------------------------- literal

struct FloatColor {
    float r, g, b, a;
};

class LiteralEraser {
public:
    LiteralEraser() : colors_(std::size_t(kSide) * kSide), texture_(std::make_shared<engine::Texture>(kSide, kSide)) {}

    void reset(sdl::SdlRenderer& drawer) {
        std::fill(colors_.begin(), colors_.end(), FloatColor{kPaint.r / 255.0f, kPaint.g / 255.0f, kPaint.b / 255.0f, 1});
        writeAll();
        drawer.upload(texture_);
        drawing_ = false;
    }
    // One brushed frame as the rule states it.
    void brush(PixelPoint pos, sdl::SdlRenderer& drawer) {
        if (!drawing_) last_ = pos;
        drawing_ = true;
        const int x0 = std::clamp(std::min(pos.x, last_.x) - kRadius, 0, kSide);
        const int x1 = std::clamp(std::max(pos.x, last_.x) + kRadius, 0, kSide);
        const int y0 = std::clamp(std::min(pos.y, last_.y) - kRadius, 0, kSide);
        const int y1 = std::clamp(std::max(pos.y, last_.y) + kRadius, 0, kSide);
        const float ax = float(last_.x), ay = float(last_.y), dx = float(pos.x - last_.x), dy = float(pos.y - last_.y);
        for (int i = x0; i < x1; ++i)
            for (int j = y0; j < y1; ++j) {
                float cx = float(pos.x), cy = float(pos.y);
                if (dx != 0 || dy != 0) {
                    const float t = std::clamp(((i - ax) * dx + (j - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                    cx = ax + t * dx;
                    cy = ay + t * dy;
                }
                const float ex = i - cx, ey = j - cy;
                if (ex * ex + ey * ey <= float(kRadius * kRadius)) colors_[std::size_t(j) * kSide + i] = {1, 1, 1, 0};
            }
        last_ = pos;
        writeAll();
        drawer.upload(texture_);
    }
    // The release: every pixel looked at again.
    float check() const {
        std::size_t erased = 0;
        for (const FloatColor& c : colors_)
            if (c.a <= 0.1f) ++erased;
        return static_cast<float>(erased) / static_cast<float>(colors_.size());
    }

private:
    void writeAll() {
        std::span<engine::Rgba8> out = texture_->writeAllPixels();
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                const FloatColor& c = colors_[std::size_t(j) * kSide + i];
                out[std::size_t(kSide - 1 - j) * kSide + i] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
            }
    }

    std::vector<FloatColor> colors_;
    std::shared_ptr<engine::Texture> texture_;
    PixelPoint last_;
    bool drawing_ = false;
};

// ---------------------------------------------------------------- ours

class OurEraser {
public:
    OurEraser() : source_(engine::Sprite::whole(std::make_shared<engine::Texture>(kSide, kSide, kPaint))) {
        engine::setConsoleLogging(false);
    }
    ~OurEraser() { engine::setConsoleLogging(true); }

    void reset(sdl::SdlRenderer& drawer) {
        if (object_) engine_.destroyImmediate(*object_);
        engine::GameObject& o = engine_.createObject("Picture");
        o.setActive(false);
        o.addComponent<engine::SpriteRenderer>()->setSprite(source_);
        box_ = o.addComponent<engine::BoxCollider2D>();
        box_->setSize({kSide / kPixelsPerUnit, kSide / kPixelsPerUnit});
        eraser_ = o.addComponent<Erase2D>();
        o.setActive(true);
        object_ = &o;
        drawer.upload(eraser_->m_Texture);
    }
    // One brushed frame: the probe's hit at the brush centre, then the brush and the upload.
    void brush(PixelPoint pos, sdl::SdlRenderer& drawer) {
        const float half = kSide / kPixelsPerUnit / 2;
        eraser_->hit.collider.reset(box_);
        eraser_->hit.point = {(pos.x + 0.5f) / kPixelsPerUnit - half, (pos.y + 0.5f) / kPixelsPerUnit - half};
        eraser_->UpdateTexture();
        eraser_->Drawing = true;
        drawer.upload(eraser_->m_Texture);
    }
    float check() {
        eraser_->Check();
        return eraser_->count;
    }

private:
    engine::Engine engine_;
    std::shared_ptr<engine::Sprite> source_;
    engine::GameObject* object_ = nullptr;
    engine::BoxCollider2D* box_ = nullptr;
    Erase2D* eraser_ = nullptr;
};

// The uploader: our SDL renderer over a small software surface.
class Uploader {
public:
    Uploader() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_) drawer_ = std::make_unique<sdl::SdlRenderer>(renderer_);
    }
    ~Uploader() {
        drawer_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Uploader(const Uploader&) = delete;
    Uploader& operator=(const Uploader&) = delete;
    bool ok() const { return drawer_ != nullptr; }
    sdl::SdlRenderer* drawer() const { return drawer_.get(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> drawer_;
};

template <class Eraser>
float stroke(Eraser& eraser, sdl::SdlRenderer& drawer) {
    for (int k = 0; k < kFrames; ++k) eraser.brush(strokeAt(k), drawer);
    return eraser.check();
}

template <class Eraser>
void run(benchmark::State& state) {
    Uploader offscreen;
    if (!offscreen.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Eraser eraser;
    float measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eraser.reset(*offscreen.drawer());
        state.ResumeTiming();
        measured = stroke(eraser, *offscreen.drawer());
        benchmark::DoNotOptimize(measured);
    }
    state.counters["erased"] = measured;
    state.counters["pixels_per_upload"] = benchmark::Counter(
        static_cast<double>(offscreen.drawer()->stats().uploadedPixels) / (state.iterations() * (kFrames + 1)));
}

void BM_EraseStroke_Literal(benchmark::State& state) { run<LiteralEraser>(state); }
void BM_EraseStroke_Ours(benchmark::State& state) { run<OurEraser>(state); }

// Both methods in every iteration, timed apart; the ratio is literal ÷ ours.
void BM_EraseStroke_SideBySide(benchmark::State& state) {
    Uploader offscreen;
    if (!offscreen.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    LiteralEraser literal;
    OurEraser ours;
    using Clock = std::chrono::steady_clock;
    Clock::duration literalTime{}, ourTime{};
    for (auto _ : state) {
        literal.reset(*offscreen.drawer());
        ours.reset(*offscreen.drawer());
        const auto t0 = Clock::now();
        const float a = stroke(literal, *offscreen.drawer());
        const auto t1 = Clock::now();
        const float b = stroke(ours, *offscreen.drawer());
        const auto t2 = Clock::now();
        literalTime += t1 - t0;
        ourTime += t2 - t1;
        if (a != b) {
            state.SkipWithError("the two methods measured different fractions");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    const double literalMs = std::chrono::duration<double, std::milli>(literalTime).count() / n;
    const double ourMs = std::chrono::duration<double, std::milli>(ourTime).count() / n;
    state.counters["literal_ms"] = literalMs;
    state.counters["ours_ms"] = ourMs;
    state.counters["ratio"] = ourMs > 0 ? literalMs / ourMs : 0;
}

BENCHMARK(BM_EraseStroke_Literal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseStroke_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseStroke_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
