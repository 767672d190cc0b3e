/*
 * Turns a JSON array of steps into a Script, or into one error message and no script at all.
 * loadScript() reads a file and passes its text to parseScriptText(), which parses the JSON and
 * hands the document to parseScript(). That runs a single Parser over the steps in order and stops
 * at the first one refused. scriptStepName() goes the other way, from a step kind to the name used
 * as its key in the file.
 */
#include "platform/engine/script/script.h"

#include <cmath>

#include "platform/engine/core/json_text.h"
#include "platform/engine/core/read_file.h"

namespace engine {
namespace {

// One instance serves the whole document. `error` stays empty until the first failure, which the
// drag branch of step() relies on.
struct Parser {
    std::string source;
    std::string error;

    // Returns false in every case, so a check can record its message and leave in one statement.
    bool fail(const std::string& path, const std::string& what) {
        error = source + ": " + path + ": " + what;
        return false;
    }

    bool number(const nlohmann::json& v, const std::string& path, double& out, bool nonNegative) {
        if (!v.is_number()) return fail(path, "expected a number");
        out = v.get<double>();
        // JSON text cannot spell NaN, but a document built in code can hold it, and it would pass
        // the range test below because NaN < 0 is false.
        if (!std::isfinite(out)) return fail(path, "expected a finite number");
        if (nonNegative && out < 0) return fail(path, "expected a number of 0 or more");
        return true;
    }

    bool point(const nlohmann::json& v, const std::string& path, Vec2& out) {
        // The size is tested before the elements, since indexing a const array past its end is
        // undefined.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return fail(path, "expected a point [x, y]");
        double x = v[0].get<double>(), y = v[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y)) return fail(path, "expected finite coordinates");
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }

    // Fills `s` from one step object. A step that is refused may leave `s` partly filled;
    // parseScript() then discards it.
    bool step(const nlohmann::json& v, int index, ScriptStep& s) {
        std::string at = "steps[" + std::to_string(index) + "]";
        s.index = index;
        if (!v.is_object()) return fail(at, "expected an object");
        if (auto it = v.find("screen"); it != v.end()) {
            if (!it->is_boolean()) return fail(at + ".screen", "expected true or false");
            s.screen = it->get<bool>();
        }
        std::string kind;
        // Whatever key is not "screen" is the action, and there must be exactly one: {"tap": [1,
        // 2], "wait": 3} is refused with both names in the message.
        for (auto& [k, val] : v.items()) {
            if (k == "screen") continue;
            if (!kind.empty()) return fail(at, "a step has one action, found \"" + kind + "\" and \"" + k + "\"");
            kind = k;
        }
        if (kind.empty()) return fail(at, "a step needs an action");
        const auto& body = v.at(kind);
        std::string path = at + "." + kind;
        using K = ScriptStep::Kind;
        if (kind == "wait") {
            s.kind = K::Wait;
            return number(body, path, s.seconds, true);
        }
        if (kind == "down" || kind == "move" || kind == "up" || kind == "tap") {
            s.kind = kind == "down" ? K::Down : kind == "move" ? K::Move : kind == "up" ? K::Up : K::Tap;
            Vec2 p;
            if (!point(body, path, p)) return false;
            s.points = {p};
            return true;
        }
        if (kind == "drag") {
            s.kind = K::Drag;
            if (!body.is_object()) return fail(path, "expected {\"from\", \"to\", \"seconds\"}");
            // Unknown fields are refused before missing ones are looked for, so a misspelt
            // "second" is named itself instead of showing up as a missing "seconds".
            for (auto& [k, val] : body.items())
                if (k != "from" && k != "to" && k != "seconds") return fail(path + "." + k, "unknown field");
            Vec2 from, to;
            // A bad point has already set a more exact error, which is kept. An empty error means
            // the field is absent: "from": [1] reports "expected a point [x, y]", no "from" at all
            // reports "missing".
            if (!body.contains("from") || !point(body["from"], path + ".from", from))
                return error.empty() ? fail(path + ".from", "missing") : false;
            if (!body.contains("to") || !point(body["to"], path + ".to", to))
                return error.empty() ? fail(path + ".to", "missing") : false;
            if (!body.contains("seconds")) return fail(path + ".seconds", "missing");
            if (!number(body["seconds"], path + ".seconds", s.seconds, true)) return false;
            s.points = {from, to};
            return true;
        }
        if (kind == "path") {
            s.kind = K::Path;
            if (!body.is_object()) return fail(path, "expected {\"points\", \"seconds\"}");
            for (auto& [k, val] : body.items())
                if (k != "points" && k != "seconds") return fail(path + "." + k, "unknown field");
            // The array test comes before size(), because a JSON object has a size too.
            if (!body.contains("points") || !body["points"].is_array() || body["points"].size() < 2)
                return fail(path + ".points", "expected at least two points");
            for (std::size_t i = 0; i < body["points"].size(); ++i) {
                Vec2 p;
                if (!point(body["points"][i], path + ".points[" + std::to_string(i) + "]", p)) return false;
                s.points.push_back(p);
            }
            if (!body.contains("seconds")) return fail(path + ".seconds", "missing");
            return number(body["seconds"], path + ".seconds", s.seconds, true);
        }
        if (kind == "key") {
            s.kind = K::Key;
            if (!body.is_string()) return fail(path, "expected a key name");
            s.text = body.get<std::string>();
            if (s.text != "escape" && s.text != "back" && s.text != "c")
                return fail(path, "unknown key \"" + s.text + "\" (known: escape, back, c)");
            return true;
        }
        if (kind == "click") {
            s.kind = K::Click;
            if (!body.is_string() || body.get<std::string>().empty()) return fail(path, "expected an object name");
            s.text = body.get<std::string>();
            return true;
        }
        if (kind == "waitFor") {
            s.kind = K::WaitFor;
            if (!body.is_object()) return fail(path, "expected {\"kind\": ..., \"timeout\": s}");
            if (!body.contains("kind") || !body["kind"].is_string())
                return fail(path + ".kind", "expected the event kind");
            if (!body.contains("timeout")) return fail(path + ".timeout", "missing");
            if (!number(body["timeout"], path + ".timeout", s.seconds, true)) return false;
            s.text = body["kind"].get<std::string>();
            // What remains after the timeout is the pattern to match: {"kind": "shown", "id": 3,
            // "timeout": 5} leaves kind and id. Extra fields are therefore accepted here, unlike
            // in drag and path.
            s.match = body;
            s.match.erase("timeout");
            return true;
        }
        if (kind == "closeAd") {
            s.kind = K::CloseAd;
            if (!body.is_string() || (body != "finished" && body != "early"))
                return fail(path, "expected \"finished\" or \"early\"");
            s.text = body.get<std::string>();
            return true;
        }
        if (kind == "quit") {
            s.kind = K::Quit;
            // {"quit": false} is an error, not a step that does nothing.
            if (!body.is_boolean() || !body.get<bool>()) return fail(path, "expected true");
            return true;
        }
        return fail(path, "unknown action");
    }
};

}  // namespace

std::optional<Script> parseScript(const nlohmann::json& doc, const std::string& source, std::string& error) {
    Parser p{source, {}};
    if (!doc.is_array()) {
        error = source + ": expected a JSON array of steps";
        return std::nullopt;
    }
    Script script{source, {}};
    for (std::size_t i = 0; i < doc.size(); ++i) {
        ScriptStep s;
        // The first bad step ends the parse, and the steps already read are dropped with the local
        // script.
        if (!p.step(doc[i], static_cast<int>(i), s)) {
            error = p.error;
            return std::nullopt;
        }
        script.steps.push_back(std::move(s));
    }
    return script;
}

std::optional<Script> loadScript(const std::filesystem::path& file, std::string& error) {
    std::string failed;
    std::optional<std::string> text = readWholeFile(file, failed);
    if (!text) {
        // The reader's own message is preferred; the general one is used only when it gave none.
        error = failed.empty() ? file.string() + ": cannot open the script" : failed;
        return std::nullopt;
    }
    return parseScriptText(*text, file.string(), error);
}

std::optional<Script> parseScriptText(std::string_view text, const std::string& source, std::string& error) {
    // parseJsonText() receives `error` directly, so a syntax error reaches the caller without
    // passing through Parser.
    auto doc = parseJsonText(text, source, error);
    if (!doc) return std::nullopt;
    return parseScript(*doc, source, error);
}

// These names must stay equal to the action keys that step() compares against. A new kind needs a
// case here, or it falls through to "?".
const char* scriptStepName(ScriptStep::Kind kind) {
    switch (kind) {
        case ScriptStep::Kind::Wait: return "wait";
        case ScriptStep::Kind::Down: return "down";
        case ScriptStep::Kind::Move: return "move";
        case ScriptStep::Kind::Up: return "up";
        case ScriptStep::Kind::Tap: return "tap";
        case ScriptStep::Kind::Drag: return "drag";
        case ScriptStep::Kind::Path: return "path";
        case ScriptStep::Kind::Key: return "key";
        case ScriptStep::Kind::Click: return "click";
        case ScriptStep::Kind::WaitFor: return "waitFor";
        case ScriptStep::Kind::Quit: return "quit";
        case ScriptStep::Kind::CloseAd: return "closeAd";
    }
    return "?";
}

}  // namespace engine
