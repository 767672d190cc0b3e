#include "platform/engine/core/time.h"

#include <algorithm>
#include <thread>

namespace engine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()), lastFrameEnd_(start_) {}

double RealClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RealClock::endFrame(int targetFps) {
    using namespace std::chrono;
    if (targetFps > 0) {
        auto frame = duration_cast<steady_clock::duration>(duration<double>(1.0 / targetFps));
        auto due = lastFrameEnd_ + frame;
        auto now = steady_clock::now();
        if (due > now) {
            std::this_thread::sleep_until(due);
            lastFrameEnd_ = due;
        } else {
            // Running late: don't try to catch up with a burst of short frames.
            lastFrameEnd_ = now;
        }
    } else {
        lastFrameEnd_ = steady_clock::now();
    }
}

Time::Time(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {}

void Time::beginFrame() {
    double real = clock_->now();
    if (!started_) {
        // The first frame covers no time, so that start-up work sees delta 0.
        started_ = true;
        unscaledDelta_ = 0;
        lastReal_ = real;
    } else {
        unscaledDelta_ = std::min(real - lastReal_, maxDelta_);
        lastReal_ = real;
    }
    unscaledTime_ += unscaledDelta_;
    delta_ = unscaledDelta_ * timeScale_;
    time_ += delta_;
}

void Time::endFrame() {
    ++frameCount_;
    clock_->endFrame(targetFps_);
}

}  // namespace engine
