// Cost of the tutorial hands: one engine frame with N swipe hands sliding and
// fading, and with N frame-by-frame hands changing pictures (per_hand counter,
// in seconds).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/ui_image.h"
#include "puzzles/draw_move_erase/hand_swipe.h"
#include "puzzles/draw_move_erase/hand_tutorials.h"

namespace {

// Inverts an iteration-invariant rate, giving elapsed time / (hands × iterations): a 2 ms frame
// with 1000 hands reads as 2 µs per hand.
void report(benchmark::State& state, int hands) {
    state.SetItemsProcessed(state.iterations() * hands);
    state.counters["per_hand"] = benchmark::Counter(
        static_cast<double>(hands), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SwipeHands(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    engine::Input::install(e);
    for (int i = 0; i < n; ++i) {
        engine::GameObject& holder = e.createObject("Tutorial" + std::to_string(i));
        // Kept inactive until the component has its graphic, direction, range and duration, so
        // that activation at the end finds them all set.
        holder.setActive(false);
        engine::GameObject& hand = e.createChild(holder, "Hand");
        auto* swipe = holder.addComponent<HandSwipe>();
        swipe->graphic.reset(hand.addComponent<engine::SpriteRenderer>());
        // Directions cycle through 0 to 4 and durations through 0.30 s to 0.36 s, so hand 9 gets
        // direction 4 and 0.32 s. The spread keeps the hands from all moving in step.
        swipe->_swipeDirection = static_cast<SwipeDirection>(i % 5);
        swipe->range = 2;
        swipe->duration = 0.3f + 0.01f * static_cast<float>(i % 7);
        holder.setActive(true);
    }
    // One untimed frame first, so that start-up work is left out of the measurement.
    e.tick();
    for (auto _ : state) e.tick();
    report(state, n);
}
BENCHMARK(BM_SwipeHands)->Arg(100)->Arg(1000);

void BM_FrameByFrameHands(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    auto picture = engine::Sprite::whole(std::make_shared<engine::Texture>(4, 4));
    std::vector<HandTutorials*> hands;
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = e.createObject("Tap" + std::to_string(i));
        o.setActive(false);
        o.addComponent<engine::Image>();
        auto* hand = o.addComponent<HandTutorials>();
        // All four entries share one picture, so no texture loading or extra memory enters the
        // figure.
        hand->sprites.assign(4, picture);
        hand->spritePerFrame = 1;
        // Without looping, a run ends with index at 4, the size of sprites; the timed loop looks
        // for that value.
        hand->loop = false;
        o.setActive(true);
        hands.push_back(hand);
    }
    e.tick();
    for (auto _ : state) {
        // A finished run starts over, so that every frame changes every picture.
        for (HandTutorials* h : hands)
            if (h->index == 4) h->index = 0;
        // The restart scan above is timed along with the frame, so per_hand includes one index
        // check per hand.
        e.tick();
    }
    report(state, n);
}
BENCHMARK(BM_FrameByFrameHands)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
