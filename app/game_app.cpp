#include "app/game_app.h"

#include <cstdio>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/engine/trace.h"

namespace app {

int runGame(const Options& options) {
    std::unique_ptr<engine::Clock> clock;
    if (options.headless) clock = std::make_unique<engine::FixedStepClock>();
    else clock = std::make_unique<engine::RealClock>();
    engine::Engine eng(std::move(clock));
    long frames = 0;
    while (!eng.quitRequested()) {
        eng.tick();
        ++frames;
        if (options.maxFrames && frames >= *options.maxFrames) break;
        if (options.maxSeconds && eng.time().unscaledTime() >= *options.maxSeconds) break;
        if (!options.maxFrames && !options.maxSeconds && frames > 600) break;
    }
    eng.quit();
    return 0;
}

}  // namespace app
