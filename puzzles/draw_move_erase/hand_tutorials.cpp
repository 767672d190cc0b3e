/*
 * Counts rendered frames in update, swaps the picture when the count is full, and hands over to
 * endOfRun after the last one. While index equals the number of sprites the run is over and update
 * does nothing, so putting index back to 0 is what restarts it. An empty list never starts a run.
 */
#include "puzzles/draw_move_erase/hand_tutorials.h"

#include "core/timer.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "puzzles/draw_move_erase/hand_fade.h"

void HandTutorials::awake() {
    image.reset(getComponent<engine::Image>());
    if (!image) engine::logError("HandTutorials on " + gameObject().name() + ": no Image on the object");
}

void HandTutorials::update() {
    const int count = static_cast<int>(sprites.size());
    if (index >= count) return;  // a finished run waits for its restart
    ++frame;
    // With 6 frames per picture, the first picture is set on the 6th update, the second on the
    // 12th.
    if (frame < spritePerFrame) return;
    if (engine::Image* picture = image.get()) picture->setSprite(sprites[static_cast<std::size_t>(index)]);
    frame = 0;
    ++index;
    if (index == count) endOfRun();
}

// The fade-out runs from 0.5 s to 1 s after the last picture. With delay 2, the fade-in starts at
// 2 s and the pictures run again from 2.5 s.
void HandTutorials::endOfRun() {
    if (loop) {
        engine::Ref<HandTutorials> self(this);
        Timer::DelayedCall(delay, [self] {
            // The object may have gone (destroyOnEnd, or the level moved on).
            HandTutorials* hand = self.get();
            engine::Image* picture = hand ? hand->image.get() : nullptr;
            if (!picture) return;
            fadeGraphicAlpha(*picture, 1, kFadeDuration).onComplete([self] {
                if (HandTutorials* h = self.get()) h->index = 0;
            });
        });
        if (engine::Image* picture = image.get())
            fadeGraphicAlpha(*picture, 0, kFadeDuration).delay(kFadeDuration);
    }
    if (destroyOnEnd) engine().destroy(gameObject());
}
