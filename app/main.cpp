/*
 * Parses the command line, stops at once if parsing already settled an exit status, and otherwise
 * hands the options to the validator, autoplay or the game.
 */
#include <cstdio>
#include <iostream>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "app/options.h"
#include "app/validate.h"

int main(int argc, char** argv) {
    auto parsed = app::parseOptions(argc, argv);
    if (parsed.exitCode >= 0) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const app::Options& options = parsed.options;
    // --help-settings and --print-prefs win over both tools: with either set, control falls
    // through to runGame.
    if (options.validate && !options.helpSettings && !options.printPrefs)
        return app::validateAssets(options, std::cout);
    if (options.autoplay != app::AutoplayMode::Off && !options.helpSettings && !options.printPrefs)
        return app::runAutoplay(options, std::cout);
    return app::runGame(options);
}
