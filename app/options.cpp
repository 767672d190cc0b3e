#include "app/options.h"

#include <CLI/CLI.hpp>
#include <sstream>

namespace app {

ParseResult parseOptions(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App cli{"brainteaser: a one-finger brain-teaser puzzle game.\n"
                 "With no arguments it opens the game window; the mouse is the finger."};
    cli.set_version_flag("--version", "brainteaser 0.1.0");
    cli.add_flag("--headless", o.headless,
                 "No window and no audio device; a deterministic clock of 1/60 s per frame, "
                 "as fast as the machine allows");
    cli.add_option("--data-dir", o.dataDir, "Folder of the stored preferences and caches "
                                            "(default: the per-user data folder)");
    cli.add_option("--settings", o.settingsFile,
                   "JSON file of build and run settings (see --help-settings); unknown keys are an error");
    cli.add_option("--assets", o.assetsDir, "Folder of the game content (default: the built-in one)");
    cli.add_flag("--print-prefs", o.printPrefs,
                 "Print the stored preferences of the data folder as one JSON object and exit");
    cli.add_option("--script", o.scriptFile, "JSON file of scripted input steps");
    cli.add_option("--trace", o.traceFile, "Write the event record (JSON Lines) to this file");
    std::vector<std::string> shotFiles;
    std::vector<double> shotTimes;
    cli.add_option("--screenshot", shotFiles,
                   "Write a PNG of the screen to FILE at the matching --at time (repeatable)")
        ->take_all()
        ->expected(1);
    cli.add_option("--at", shotTimes, "Seconds of run time for the matching --screenshot (repeatable)")
        ->take_all()
        ->expected(1)
        ->check(CLI::NonNegativeNumber);
    double maxSeconds = 0;
    long maxFrames = 0;
    auto* ms = cli.add_option("--max-seconds", maxSeconds, "Stop cleanly (as a quit) after N seconds")
                   ->check(CLI::NonNegativeNumber);
    auto* mf = cli.add_option("--max-frames", maxFrames, "Stop cleanly (as a quit) after N frames")
                   ->check(CLI::NonNegativeNumber);
    cli.add_flag("--help-settings", o.helpSettings, "List every setting with its default and exit");
    cli.allow_windows_style_options(false);

    std::ostringstream out, err;
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        result.exitCode = cli.exit(e, out, err) == 0 ? 0 : 2;
        result.output = out.str() + err.str();
        return result;
    }
    if (shotFiles.size() != shotTimes.size()) {
        result.exitCode = 2;
        result.output = "Each --screenshot FILE needs one --at SECONDS (got " +
                        std::to_string(shotFiles.size()) + " and " + std::to_string(shotTimes.size()) +
                        ")\nRun with --help for more information.\n";
        return result;
    }
    for (std::size_t i = 0; i < shotFiles.size(); ++i) o.screenshots.push_back({shotFiles[i], shotTimes[i]});
    if (ms->count()) o.maxSeconds = maxSeconds;
    if (mf->count()) o.maxFrames = maxFrames;
    return result;
}

}  // namespace app
