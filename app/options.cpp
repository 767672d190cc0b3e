/*
 * Turns the argument list into an Options value, or into an exit status with the text to print.
 * CLI11 writes most options straight into the result; values that need pairing, or a test of
 * whether they were given, pass through locals and are copied after the parse. The checks run in
 * order: CLI11's own, then the screenshot pairs, then options that exclude each other. The first
 * failure returns with status 2, and printing is left to the caller.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <sstream>
#include <utility>
#include <vector>

namespace app {

// The size test demands at least one character after the prefix, so a bare "Level" fails. Digits
// are tested as characters and never converted, so Level007 passes and a very long number cannot
// overflow.
bool isLevelKey(std::string_view key) {
    constexpr std::string_view prefix = "Level";
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
    for (char c : key.substr(prefix.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

ParseResult parseOptions(int argc, const char* const* argv) {
    ParseResult result;
    // An alias into the result: CLI11 keeps references to these fields and fills them during
    // cli.parse.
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
    // Each occurrence takes exactly one value and take_all keeps the repeats in the order given,
    // so the first file pairs with the first --at time, the second with the second.
    cli.add_option("--screenshot", shotFiles,
                   "Write a PNG of the screen to FILE at the matching --at time (repeatable)")
        ->take_all()
        ->expected(1);
    cli.add_option("--at", shotTimes, "Seconds of run time for the matching --screenshot (repeatable)")
        ->take_all()
        ->expected(1)
        ->check(CLI::NonNegativeNumber);
    // Plain locals, copied to the optional fields only when the option was counted. An explicit
    // --max-seconds 0 therefore stays distinct from no limit at all.
    double maxSeconds = 0;
    long maxFrames = 0;
    auto* ms = cli.add_option("--max-seconds", maxSeconds, "Stop cleanly (as a quit) after N seconds")
                   ->check(CLI::NonNegativeNumber);
    auto* mf = cli.add_option("--max-frames", maxFrames, "Stop cleanly (as a quit) after N frames")
                   ->check(CLI::NonNegativeNumber);
    cli.add_flag("--help-settings", o.helpSettings, "List every setting with its default and exit");
    cli.add_option("--level", o.level,
                                 "Play only this level (Level followed by its number, as Level9); stored "
                                 "progress is read but never changed, and a solved level is played again")
                      ->check(
                          [](const std::string& key) {
                              // CLI11 reads an empty string from a check as success and any other
                              // text as the error to show.
                              return isLevelKey(key) ? std::string()
                                                     : "'" + key + "' is not a level key (Level followed by "
                                                                   "its number, as Level9)";
                          })
                      ->type_name("KEY");
    auto* validate = cli.add_flag("--validate", o.validate,
                                  "Read every asset file as the game does, print each error with its "
                                  "file and field, and exit (status 4 when there is one)");
    cli.add_flag("--cheats", o.cheats,
                 "Offer the debug panel that jumps to any level of the play order (a button on the "
                 "HUD); a debug build always offers it");
    std::string autoplay;
    // The value may be left out, so a bare --autoplay is recognised later by the option's count
    // and not by its text.
    auto* autoplayOption =
        cli.add_option("--autoplay", autoplay,
                       "Play every level of the stage order that ships a file (or only --level KEY) by its "
                       "solution script, headless, one line per level, and exit (status 4 when a level "
                       "fails); =mistakes plays the mistake scripts instead")
            ->expected(0, 1)
            ->check([](const std::string& mode) {
                return mode.empty() || mode == "solutions" || mode == "mistakes"
                           ? std::string()
                           : "'" + mode + "' is neither solutions nor mistakes";
            })
            ->type_name("[=solutions|mistakes]");
    std::ostringstream out, err;
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive as this exception too, with CLI11 status 0. Its other
        // codes differ by error type and are folded into 2.
        result.exitCode = cli.exit(e, out, err) == 0 ? 0 : 2;
        result.output = out.str() + err.str();
        return result;
    }
    // Equal counts are what make the shared index in the loop below valid for both vectors.
    if (shotFiles.size() != shotTimes.size()) {
        result.exitCode = 2;
        result.output = "Each --screenshot FILE needs one --at SECONDS (got " +
                        std::to_string(shotFiles.size()) + " and " + std::to_string(shotTimes.size()) +
                        ")\nRun with --help for more information.\n";
        return result;
    }
    for (std::size_t i = 0; i < shotFiles.size(); ++i) o.screenshots.push_back({shotFiles[i], shotTimes[i]});
    // --validate only reads files, and --autoplay chooses each run's script,
    // trace and length itself: the options that steer one run go with neither.
    std::vector<std::pair<CLI::Option*, std::vector<const char*>>> apart = {
        {validate, {"--autoplay", "--level"}}, {autoplayOption, {}}};
    // Bound by reference because the steering options are appended to each tool's own list.
    // --level is listed for --validate alone, so --autoplay --level Level9 is accepted while
    // --validate --level Level9 is refused.
    for (auto& [tool, others] : apart) {
        if (!tool->count()) continue;
        for (const char* steer : {"--script", "--trace", "--screenshot", "--at", "--max-seconds", "--max-frames"})
            others.push_back(steer);
        for (const char* other : others) {
            // Tests whether the option was given, not its value, so --max-frames 0 conflicts as
            // well.
            if (!cli.get_option(other)->count()) continue;
            result.exitCode = 2;
            result.output = tool->get_name() + " cannot go with " + other + "\nRun with --help for more information.\n";
            return result;
        }
    }
    // Being given at all selects the solutions; an explicit "mistakes" then overrides that, so
    // these two lines must keep their order.
    if (autoplayOption->count()) o.autoplay = AutoplayMode::Solutions;
    if (autoplay == "mistakes") o.autoplay = AutoplayMode::Mistakes;
    // Must follow the mode selection above, since it turns headless on for either mode.
    if (o.autoplay != AutoplayMode::Off) o.headless = true;
    if (ms->count()) o.maxSeconds = maxSeconds;
    if (mf->count()) o.maxFrames = maxFrames;
    return result;
}

}  // namespace app
