/*
 * Schedules the actions through Timer and, alongside them, a tween that widens the bar over the
 * same total time. The tween's completion, not the last action, starts the final wait, which ends
 * by calling the caller's callback and notifying the observers. Callbacks that run later hold a
 * Ref to the component and do nothing once it is gone.
 */
#include "core/loading.h"

#include <numeric>

#include "core/observer.h"
#include "core/observer_name.h"
#include "core/timer.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/animation/tween.h"

namespace {

constexpr float kBarHeight = 27;
constexpr float kHalfWidth = 315;
constexpr float kFullWidth = 630;
constexpr float kFinalWaitSeconds = 7;

}  // namespace

void Loading::Invoke(float time, std::function<void()> onComplete) {
    const std::size_t count = sequence.size();
    for (std::size_t k = 0; k < count; ++k) {
        // With a time of 2 and three actions the calls fall due at 2, 4 and 6 seconds, and the
        // total below is 6.
        Timer::DelayedCall(static_cast<float>(k) * time + time, sequence[k]);
    }
    const float total = static_cast<float>(count) * time;
    ClearSequenceAfter(total);
    FillBar(kFullWidth, total, std::move(onComplete));
}

void Loading::Invoke(const std::vector<float>& times, std::function<void()> onComplete) {
    const std::size_t count = sequence.size();
    if (times.size() < count) {
        engine::logWarning("Loading: " + std::to_string(count) + " actions but " +
                           std::to_string(times.size()) +
                           " times; the actions without a time run with the last");
    }
    float due = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // Times 1 and 2 with three actions give due times 1, 3 and 3: past the end of the list the
        // sum stops growing.
        if (k < times.size()) due += times[k];
        Timer::DelayedCall(due, sequence[k]);
    }
    const float total = std::accumulate(times.begin(), times.end(), 0.0f);
    ClearSequenceAfter(total);
    FillBar(kHalfWidth, total, std::move(onComplete));
}

void Loading::ClearSequenceAfter(float seconds) {
    engine::Ref<Loading> self(this);
    Timer::DelayedCall(seconds, [self] {
        if (self) self->sequence.clear();
    });
}

void Loading::FillBar(float toWidth, float seconds, std::function<void()> onComplete) {
    engine::Ref<Loading> self(this);
    engine::Tweens::of(engine())
        .tweenValue<float>(
            *this, 0.0f, toWidth,
            [self](float width) {
                if (self) self->SetBarWidth(width);
            },
            seconds)
        .ease(engine::Ease::InOutQuad)
        .onComplete([self, onComplete = std::move(onComplete)] {
            if (self) self->startRoutine(self->FinalWait(onComplete));
        });
}

engine::Routine Loading::FinalWait(std::function<void()> onComplete) {
    float elapsed = 0;
    while (elapsed < kFinalWaitSeconds) {
        // Runs from 315 to 630; after 3.5 of the 7 seconds the width is 472.5.
        SetBarWidth(kHalfWidth + (kFullWidth - kHalfWidth) * (elapsed / kFinalWaitSeconds));
        co_await engine::WaitFrame{};
        elapsed += engine().time().deltaTime();
    }
    // The loop exits without drawing the last step, so the full width is set here.
    SetBarWidth(kFullWidth);
    if (onComplete) onComplete();
    // Set before the notification, so an observer that checks ended() during it reads true;
    // onComplete still reads false.
    ended_ = true;
    Observer::Instance().Notify(ObserverName::END_LOADING);
}

void Loading::SetBarWidth(float width) {
    if (engine::RectTransform* bar = sr.get()) bar->setSizeDelta({width, kBarHeight});
}
