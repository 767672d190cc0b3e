#pragma once
// Builds the engine, the services and the game for one run, and runs the loop.

#include "app/options.h"

namespace app {

// Runs the game as the options say; returns the process exit status
// (0 clean, 1 failed to start, 3 a script step could not run).
int runGame(const Options& options);

}  // namespace app
