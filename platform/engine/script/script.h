#pragma once
// Scripted input: a JSON array of steps run in order, each waiting for the
// previous one to finish. The format is a contract (extend, never break):
//   {"wait": s}
//   {"down": [x, y]}  {"move": [x, y]}  {"up": [x, y]}  {"tap": [x, y]}
//   {"drag": {"from": [x, y], "to": [x, y], "seconds": s}}
//   {"path": {"points": [[x, y], ...], "seconds": s}}
//   {"key": "escape"}                 (also "back", "c")
//   {"click": "Name"}                 taps the centre of that object's UI element or collider
//   {"waitFor": {"kind": "...", <fields to match>..., "timeout": s}}
//   {"closeAd": "finished"}          closes the full-screen ad on screen, played to its end
//   {"closeAd": "early"}             closes it where it is (a rewarded video then earns nothing)
//   {"quit": true}
// Coordinates are world units unless the step says "screen": true (pixels,
// origin bottom-left). Any step may carry "screen".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/math.h"

namespace engine {

struct ScriptStep {
    enum class Kind { Wait, Down, Move, Up, Tap, Drag, Path, Key, Click, WaitFor, Quit, CloseAd };
    Kind kind = Kind::Wait;
    double seconds = 0;          // wait, drag, path; waitFor: the timeout
    std::vector<Vec2> points;    // down/move/up/tap: one; drag: from, to; path: all
    bool screen = false;         // points are pixels, not world units
    std::string text;            // key name, click object name, waitFor kind, or closeAd's how
    nlohmann::json match;        // waitFor: fields the event must have (kind included)
    int index = 0;               // position in the file, for errors and the trace
};

struct Script {
    std::string source;
    std::vector<ScriptStep> steps;

    // Whether a step waits for a trace event (the trace must then keep the
    // events since the previous step in memory).
    bool waitsForEvents() const {
        for (const ScriptStep& step : steps)
            if (step.kind == ScriptStep::Kind::WaitFor) return true;
        return false;
    }
};

// Parses a script; on error returns nothing and sets `error` to a message that
// names the source and the step ("run.json: steps[2].drag.seconds: expected a number").
std::optional<Script> parseScript(const nlohmann::json& doc, const std::string& source, std::string& error);
// The same from the script's text; text that is not JSON is named with its line and column.
std::optional<Script> parseScriptText(std::string_view text, const std::string& source, std::string& error);
// The same from a file; a folder or a FIFO there is refused as such, without waiting on it.
std::optional<Script> loadScript(const std::filesystem::path& file, std::string& error);

// The name written for a step kind in traces ("tap", "waitFor" …).
const char* scriptStepName(ScriptStep::Kind kind);

}  // namespace engine
