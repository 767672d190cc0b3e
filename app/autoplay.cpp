/*
 * Plays levels one after another by their scripts and judges each from what its run's trace shows.
 * plan() reads and parses all the scripts before the first run, so a missing or malformed one
 * becomes a failed entry and does not stop the rest. For each playable level runAutoplay() calls
 * runGame() with hooks that supply the store, the script and the trace, and the frame loop asks
 * Watch after each frame whether to stop. The trace outlives the run, so its last events can still
 * be read before the verdict is chosen.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/level_files.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/prefs/settings.h"
#include "platform/engine/script/script_runner.h"
#include "progress/config_level.h"
#include "progress/data_manager.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Logged errors shown under a failed level.
constexpr std::size_t kErrorsShown = 5;

// One level to play, as found before any run.
struct Planned {
    std::string key;
    std::string scriptShown;  // the script's file as messages name it
    // Empty when the script is missing, unreadable or malformed. runAutoplay() tests this field,
    // and uses problem only as the text to show.
    std::optional<engine::Script> script;
    std::string problem;  // why it cannot be played; empty when it can
};

// What one run showed, read from its trace as it goes.
class Watch {
public:
    Watch(std::string key, AutoplayLimits limits) : key_(std::move(key)), limits_(limits) {}

    // After each frame: true when the run has shown all it will.
    bool done(const engine::Trace& trace, double now, const engine::ScriptRunner* runner) {
        const auto& events = trace.events();
        // seen_ counts events from the start of the trace, not positions among the kept ones. If
        // 40 were read and the trace now keeps only those from 100 on, reading resumes at event
        // 100, which is events[0]; without the max the unsigned subtraction would wrap.
        seen_ = std::max(seen_, trace.firstKept());
        for (; seen_ < trace.eventCount(); ++seen_) read(events[seen_ - trace.firstKept()]);
        now_ = now;
        // Tested before the limits, so a level that completes in the very frame where time runs
        // out still counts as completed.
        if (completedAt || scriptError) return true;
        if (runner && runner->failed()) return true;
        if (!runner || runner->finished()) {
            // The grace runs from the first frame that finds the script over: ended at 3 s with 5
            // s of grace, the run gives up at 8 s. The time limit still holds meanwhile, so with a
            // limit of 120 s a script that ends at 118 s times out at 120 s.
            if (!scriptEndedAt) scriptEndedAt = now;
            if (now - *scriptEndedAt >= limits_.graceSeconds) return gaveUp = true;
        }
        return timedOut = now >= limits_.limitSeconds;
    }

    // The first three are taken from the events' own "t"; scriptEndedAt is the time of the frame
    // that noticed the end.
    std::optional<double> startedAt, completedAt, firstMistakeAt, scriptEndedAt;
    // Ended by the grace after the script, or by the time limit.
    bool gaveUp = false, timedOut = false;
    std::optional<std::string> scriptError;
    int mistakes = 0;
    std::vector<std::string> errors;
    double now_ = 0;

private:
    // Depends on events coming in trace order: a completion counts only after the start, and a
    // mistake only between the two, so a counter written while the game loads is not a mistake.
    // Each set of the counter adds one, whatever value is stored.
    void read(const nlohmann::ordered_json& e) {
        const std::string kind = e.value("kind", "");
        const double t = e.value("t", 0.0);
        if (kind == "level" && e.value("key", "") == key_) {
            const std::string action = e.value("action", "");
            if (action == "started" && !startedAt) startedAt = t;
            if (action == "completed" && startedAt && !completedAt) completedAt = t;
        } else if (kind == "prefs" && startedAt && !completedAt && e.value("action", "") == "set" &&
                   e.value("key", "") == DataManager::Key::falseAmount) {
            ++mistakes;
            if (!firstMistakeAt) firstMistakeAt = t;
        } else if (kind == "script" && e.contains("error")) {
            scriptError = e.value("error", "");
        } else if (kind == "log" && e.value("level", "") == "error") {
            errors.push_back(e.value("text", ""));
        }
    }

    std::string key_;
    AutoplayLimits limits_;
    std::size_t seen_ = 0;
};

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// %g drops trailing zeros, so 5.0 reads "5" and 0.5 reads "0.5", which suits both a message and a
// command-line argument.
std::string number(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

void writeLine(std::ostream& out, const std::string& key, const std::string& result, double time,
               const std::string& detail) {
    char head[96];
    // A very long key is cut to fit the buffer; the detail is streamed separately and stays whole.
    std::snprintf(head, sizeof head, "%-10s %-9s %9s", key.c_str(), result.c_str(),
                  seconds(time).c_str());
    out << head << (detail.empty() ? "" : "   " + detail) << "\n";
    out.flush();
}

// The levels to play, with their scripts read and parsed; nothing when the
// assets folder cannot be opened or --level names no level (`status` says which).
std::optional<std::vector<Planned>> plan(const Options& options, std::ostream& out, int& status) {
    // This engine serves only to look up files and goes when plan() returns; each run makes its
    // own engine and opens the assets again.
    engine::Engine eng;
    auto opened = engine::Assets::open(eng, findAssets(options));
    if (!opened.value) {
        out << opened.error << "\n";
        status = 1;
        return std::nullopt;
    }
    engine::Assets& assets = *opened.value;
    const LevelScript which =
        options.autoplay == AutoplayMode::Mistakes ? LevelScript::Mistake : LevelScript::Solution;
    std::vector<std::string> keys = options.level.empty() ? ParseStageOrder(kDefaultStageOrder)
                                                          : std::vector<std::string>{options.level};
    std::vector<Planned> levels;
    for (const std::string& key : keys) {
        const std::string path = assets.keyPath(key);
        if (path.empty()) {
            if (options.level.empty()) continue;  // not shipped
            out << "--level " << key << ": no such level\n";
            status = 2;
            return std::nullopt;
        }
        Planned level;
        level.key = key;
        const std::string scriptPath = levelScriptPath(path, which);
        level.scriptShown = assets.displayName(scriptPath);
        std::error_code ec;
        // With the error code, a path that cannot be examined counts as a missing script instead
        // of throwing.
        if (!fs::is_regular_file(assets.root() / scriptPath, ec)) {
            level.problem =
                std::string("no ") + levelScriptName(which) + " script (" + scriptPath + ")";
        } else if (engine::LoadResult text = assets.loadFile(scriptPath, engine::TextAsset::kKind);
                   !text) {
            level.problem = text.error;
        } else {
            std::string error;
            level.script = engine::parseScriptText(text.as<engine::TextAsset>()->text(),
                                                   level.scriptShown, error);
            if (!level.script) level.problem = error;
        }
        // Levels with a problem are kept too, so they are reported and counted in the total.
        levels.push_back(std::move(level));
    }
    return levels;
}

}  // namespace

int runAutoplay(const Options& options, std::ostream& out, AutoplayLimits limits) {
    {
        std::string error;
        // Loaded here first so that a bad file ends the command once, with status 2, and not as a
        // failure of each level; runGame() loads it again for each run.
        if (!loadRunSettings(options, engine::Settings::global(), error)) {
            out << error << "\n";
            return 2;
        }
    }
    // The lines below are the report; what the runs log goes to their traces.
    engine::setConsoleLogging(false);
    // Restores console logging on every way out from here on, the early return after plan()
    // included.
    struct ConsoleBack {
        ~ConsoleBack() { engine::setConsoleLogging(true); }
    } consoleBack;

    int status = 0;
    std::optional<std::vector<Planned>> levels = plan(options, out, status);
    if (!levels) return status;
    const bool mistakes = options.autoplay == AutoplayMode::Mistakes;
    const auto began = std::chrono::steady_clock::now();
    std::vector<std::string> failed;

    for (const Planned& level : *levels) {
        if (!level.script) {
            writeLine(out, level.key, "FAILED", 0, level.problem);
            failed.push_back(level.key);
            continue;
        }
        // Starts from the caller's options and clears what would disturb a run: one trace or
        // screenshot file would be shared by all levels, and a frame or time cap could end a run
        // before Watch does.
        Options run = options;
        run.level = level.key;
        run.autoplay = AutoplayMode::Off;
        run.headless = true;
        run.scriptFile.clear();
        run.traceFile.clear();
        run.screenshots.clear();
        run.maxSeconds.reset();
        run.maxFrames.reset();
        RunHooks hooks;
        // A new store per level keeps one level's progress and mistake counter from reaching the
        // next.
        hooks.store = std::make_shared<engine::Preferences>();
        hooks.script = level.script;
        hooks.trace = std::make_shared<engine::Trace>();
        hooks.minLoadingTime = 0;
        Watch watch(level.key, limits);
        const engine::Trace& trace = *hooks.trace;
        hooks.finished = [&](double now, const engine::ScriptRunner* runner) {
            return watch.done(trace, now, runner);
        };
        const int runStatus = runGame(run, hooks);
        // What the last frame said after the last check (a script's quit step, say).
        const bool gaveUp = watch.gaveUp, timedOut = watch.timedOut;
        // Collects the events written after the last check. The runner is gone by now, and a null
        // one makes done() treat the script as over, which may change the flags; hence the copies
        // taken above.
        watch.done(trace, watch.now_, nullptr);

        const double start = watch.startedAt.value_or(0);
        std::string problem;
        double time = watch.now_ - start;
        // The order decides the verdict: a signal or a script error fails the level even if it
        // completed, and a level that never started is ruled out before any time is measured from
        // its start. For mistake scripts, ending by the grace or the time limit is no failure.
        if (hooks.interrupted) {
            problem = "stopped by a signal";
        } else if (watch.scriptError) {
            problem = "its script stopped: " + *watch.scriptError;
        } else if (!watch.startedAt) {
            problem = runStatus == 1 ? "the game could not start" : "the level did not start";
        } else if (mistakes) {
            if (watch.completedAt)
                problem = "its mistake script completed the level";
            else if (watch.mistakes == 0)
                problem = "no mistake was counted";
            else
                time = *watch.firstMistakeAt - start;
        } else if (watch.completedAt) {
            // Started at 0.50 s and completed at 1.13 s gives 0.63 s; loading before the start is
            // left out.
            time = *watch.completedAt - start;
        } else if (gaveUp) {
            problem = "not completed " + number(limits.graceSeconds) + " s after its script ended";
        } else if (timedOut) {
            problem = "not completed within " + number(limits.limitSeconds) + " s";
        } else {
            problem = "the run ended before the level completed";
        }

        if (problem.empty()) {
            if (mistakes)
                writeLine(out, level.key, "mistake", time,
                          std::to_string(watch.mistakes) + " counted, not completed");
            else
                writeLine(out, level.key, "solved", time, "");
            continue;
        }
        failed.push_back(level.key);
        writeLine(out, level.key, "FAILED", time, problem);
        // With 8 logged errors, five are printed and the next line says 3 more.
        for (std::size_t i = 0; i < watch.errors.size() && i < kErrorsShown; ++i)
            out << "    error: " << watch.errors[i] << "\n";
        if (watch.errors.size() > kErrorsShown)
            out << "    (" << watch.errors.size() - kErrorsShown << " more errors)\n";
        // The time limit goes along as --max-seconds because here it is Watch that keeps it, not
        // the script.
        out << "    replay: brainteaser --headless --level " << level.key << " --script '"
            << level.scriptShown << "' --trace " << level.key << ".jsonl --max-seconds "
            << number(limits.limitSeconds)
            << (options.assetsDir.empty() ? std::string() : " --assets '" + options.assetsDir + "'")
            << "\n";
        out.flush();
        // Each run clears the stop signal when it begins, so without this break the next level
        // would simply start. The interrupted level is already in failed, so the exit status is 4;
        // levels not reached still count in the total.
        if (hooks.interrupted) break;
    }

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const std::size_t count = levels->size();
    out << "autoplay (" << (mistakes ? "mistakes" : "solutions") << "): ";
    if (count == 0)
        out << "no level of the stage order ships a file";
    else if (failed.empty())
        out << count << " of " << count << " levels passed";
    else {
        out << failed.size() << " of " << count << " levels FAILED:";
        for (const std::string& key : failed) out << " " << key;
    }
    out << " (" << seconds(wall) << ")\n";
    // Having no level to play is not a pass: it also returns 4.
    return failed.empty() && count > 0 ? 0 : 4;
}

}  // namespace app
