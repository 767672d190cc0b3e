#include <cstdio>

#include <CLI/CLI.hpp>

#include "platform/engine/engine.h"

int main(int argc, char** argv) {
    CLI::App app{"brainteaser: a one-finger brain-teaser puzzle game"};
    bool headless = false;
    long maxFrames = -1;
    app.add_flag("--headless", headless, "Run without a window on a deterministic clock");
    app.add_option("--max-frames", maxFrames, "Stop cleanly after this many frames")->check(CLI::NonNegativeNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    engine::Engine engine;
    for (long f = 0; maxFrames < 0 || f < maxFrames; ++f) {
        engine.tick();
        if (engine.quitRequested()) break;
        if (maxFrames < 0 && f > 600) break;
    }
    engine.quit();
    return 0;
}
