#pragma once
// The command line of the brainteaser executable. It is a contract: options
// are added, never renamed or removed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Screenshot {
    std::string file;
    double atSeconds = 0;
};

// What --autoplay plays: each level's solution script, or its mistake script.
enum class AutoplayMode { Off, Solutions, Mistakes };

struct Options {
    bool headless = false;
    std::string dataDir;       // empty: the per-user data folder
    std::string settingsFile;  // empty: built-in settings
    std::string assetsDir;     // empty: the assets folder next to the build
    bool printPrefs = false;
    std::string scriptFile;
    std::string traceFile;
    std::vector<Screenshot> screenshots;
    std::optional<double> maxSeconds;
    std::optional<long> maxFrames;
    bool helpSettings = false;
    // --level KEY: play that level only, leaving stored progress as it is.
    std::string level;
    // --validate: read every asset file and report each error.
    bool validate = false;
    AutoplayMode autoplay = AutoplayMode::Off;
    // --cheats: the debug level-jump panel and its HUD button (always there in a debug build).
    bool cheats = false;
};

struct ParseResult {
    Options options;
    int exitCode = -1;    // >= 0: exit now with this status (help printed, or bad arguments)
    std::string output;   // what to print before exiting (help or the error)
};

// "Level" followed by a decimal number and nothing else: Level9, Level82.
bool isLevelKey(std::string_view key);

ParseResult parseOptions(int argc, const char* const* argv);

}  // namespace app
