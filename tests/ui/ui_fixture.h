#pragma once
// An engine on the 60 fps fixed-step clock with the console quiet and errors
// captured, for the animation and effect tests. A tween started between
// frames is set up in the next frame and counts from the one after, so an
// animation of d seconds has landed after 1 + 60·d frames.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/animation/tween.h"

namespace ui_testing {

class UiTest : public testing::Test {
protected:
    UiTest() {
        engine::setConsoleLogging(false);
        sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        eng.tick();  // the first frame covers no time
    }
    ~UiTest() override {
        engine::removeLogSink(sink_);
        engine::setConsoleLogging(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.tick();
    }
    // Frames until an animation of `seconds` started now has landed.
    static int framesFor(float seconds) { return 1 + static_cast<int>(std::lround(seconds * 60)); }
    engine::Tweens& tweens() { return engine::Tweens::of(eng); }

    std::vector<std::string> errors;  // outlives the engine, which may log as it goes
    engine::Engine eng;

private:
    engine::LogSinkId sink_ = 0;
};

inline float uniform(const engine::GameObject& o) {
    return o.transform().localScale().x;
}

}  // namespace ui_testing
