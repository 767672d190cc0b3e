#pragma once
// Builds the engine, the services and the game for one run, and runs the loop.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/engine/script/script.h"

namespace engine {
class Preferences;
class ScriptRunner;
class Settings;
class Trace;
}  // namespace engine

namespace app {

// Runs the game as the options say; returns the process exit status
// (0 clean, 1 failed to start, 2 bad settings or level, 3 a script step could
// not run).
int runGame(const Options& options);

// For tools that drive whole runs in-process (autoplay): what one run uses in
// place of the command line's files, and when it ends.
struct RunHooks {
    // The stored preferences; null: as the options say.
    std::shared_ptr<engine::Preferences> store;
    // The scripted input, in place of --script.
    std::optional<engine::Script> script;
    // Receives every event of the run, in place of --trace.
    std::shared_ptr<engine::Trace> trace;
    // The loading screen's minimum time, in place of the settings' value.
    std::optional<float> minLoadingTime;
    // Asked after every frame with the run time and the script's runner (null
    // without a script); true ends the run as a quit.
    std::function<bool(double seconds, const engine::ScriptRunner* runner)> finished;
    // Set when a signal ended the run.
    bool interrupted = false;
};
int runGame(const Options& options, RunHooks& hooks);

// Declares every setting a run reads (declaring again changes nothing).
void declareRunSettings(engine::Settings& settings);
// Declares them and applies --settings; false, with `error` naming the file,
// when it cannot be read.
bool loadRunSettings(const Options& options, engine::Settings& settings, std::string& error);

// The game content: --assets, else an assets folder beside the executable (an
// installed build), else the source tree's.
std::filesystem::path findAssets(const Options& options);

}  // namespace app
