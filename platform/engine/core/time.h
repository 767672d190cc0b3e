#pragma once
// Frame time. Scaled time stops when the time scale is 0; unscaled time never
// does. A Clock supplies real time: a fixed-step clock for headless runs
// (deterministic) and a steady real clock for windowed runs.

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was made.
    virtual double now() const = 0;
    // Called once per frame; a fixed-step clock advances here, a real clock may sleep
    // so that frames are paced at targetFps (0 or less: no pacing).
    virtual void endFrame(int targetFps) = 0;
    virtual bool isDeterministic() const = 0;
};

class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(double step = 1.0 / 60.0) : step_(step) {}
    double now() const override { return static_cast<double>(frames_) * step_; }
    void endFrame(int) override { ++frames_; }
    bool isDeterministic() const override { return true; }
    double step() const { return step_; }

private:
    double step_;
    std::int64_t frames_ = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double now() const override;
    void endFrame(int targetFps) override;
    bool isDeterministic() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastFrameEnd_;
};

class Time {
public:
    explicit Time(std::unique_ptr<Clock> clock);

    // Scaled seconds since start; stands still while the time scale is 0.
    float time() const { return static_cast<float>(time_); }
    // Scaled seconds the current frame covers.
    float deltaTime() const { return static_cast<float>(delta_); }
    // Real seconds since start, as of the start of this frame.
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    // Real seconds since start, read now (differs from unscaledTime within a frame
    // only on a real clock).
    double realtimeSinceStartup() const { return clock_->now(); }
    double timeAsDouble() const { return time_; }
    double unscaledTimeAsDouble() const { return unscaledTime_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::int64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFps_; }
    void setTargetFrameRate(int fps) { targetFps_ = fps; }
    // Largest real delta one frame may take, so a stall does not teleport gameplay.
    void setMaximumDeltaTime(double seconds) { maxDelta_ = seconds; }
    bool isDeterministic() const { return clock_->isDeterministic(); }

    // Engine use: start a frame (reads the clock) and end it (paces or steps the clock).
    void beginFrame();
    void endFrame();

private:
    std::unique_ptr<Clock> clock_;
    double lastReal_ = 0;
    double time_ = 0, delta_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0;
    float timeScale_ = 1;
    std::int64_t frameCount_ = 0;
    int targetFps_ = 60;
    double maxDelta_ = 1.0 / 3.0;
    bool started_ = false;
};

}  // namespace engine
