#pragma once
// Runs the real executable as a player or a tool would, in a temporary folder
// of its own, and reads back what it left (output, trace, files).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "progress/config_level.h"

namespace testing_support {

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs the game with `args` and no display; stdout and stderr are captured.
// `env` is put before the command, as `env`'s own arguments ("-u X", "X=1").
inline RunResult runCommand(const std::string& cmd) {
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

inline RunResult runGame(const std::string& args, const std::string& env = "") {
    return runCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + env + " SDL_AUDIODRIVER=dummy '" +
                      std::string(BT_GAME_EXE) + "' " + args + " 2>&1");
}

// The same typed in the folder `cwd`, so that relative paths are read there.
inline RunResult runGameIn(const std::filesystem::path& cwd, const std::string& args) {
    return runCommand("cd '" + cwd.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" +
                      std::string(BT_GAME_EXE) + "' " + args + " 2>&1");
}

// The lines of `text`.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A fresh folder per test, removed afterwards.
class GameRunTest : public testing::Test {
protected:
    GameRunTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised tests are named "Name/0": keep the folder one level deep.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = std::filesystem::temp_directory_path() /
              ("bt-run-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~GameRunTest() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string dataArg(const std::string& folder = "data") const {
        return "--data-dir '" + path(folder) + "'";
    }
    // A copy of the shipped assets under `name`, for a test to spoil.
    std::string copyAssets(const std::string& name = "assets") const {
        std::filesystem::copy(std::filesystem::path(BT_SOURCE_DIR) / "assets", dir / name,
                              std::filesystem::copy_options::recursive);
        return path(name);
    }
    std::string readText(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    // Replaces the first `from` in the file `name` by `to`; fails the test
    // when the file does not hold it.
    void edit(const std::string& name, const std::string& from, const std::string& to) const {
        std::ifstream in(dir / name);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << name << " holds no " << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir / name) << text;
    }
    // The events of a trace file, one JSON object per line.
    std::vector<nlohmann::json> readTrace(const std::string& name) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / name);
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    std::filesystem::path dir;
};

using Trace = std::vector<nlohmann::json>;

// The events of `trace` that carry every field of `fields` with that value.
inline Trace eventsWith(const Trace& trace, const nlohmann::json& fields) {
    Trace out;
    for (const nlohmann::json& e : trace) {
        bool all = true;
        for (const auto& [key, value] : fields.items())
            if (!e.contains(key) || e[key] != value) {
                all = false;
                break;
            }
        if (all) out.push_back(e);
    }
    return out;
}

// `milestones` appear in `trace` in that order (others may come between).
inline testing::AssertionResult inOrder(const Trace& trace, const std::vector<nlohmann::json>& milestones) {
    std::size_t next = 0;
    for (const nlohmann::json& e : trace)
        if (next < milestones.size() && !eventsWith({e}, milestones[next]).empty()) ++next;
    if (next == milestones.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no " << milestones[next].dump() << " after "
                                       << (next ? milestones[next - 1].dump() : "the start");
}

// The levels of the default stage order that ship a file, in that order: the
// play order of a fresh install, so a level's index there is its position.
inline std::vector<std::string> shippedLevels() {
    std::vector<std::string> out;
    for (const std::string& key : ParseStageOrder(kDefaultStageOrder))
        if (std::filesystem::exists(std::filesystem::path(BT_SOURCE_DIR) / "assets" / "levels" / (key + ".json")))
            out.push_back(key);
    return out;
}

// The steps of the script `<key>.<kind>.json` shipped beside a level ("solution"
// or "mistake"); a discarded value when it is missing or no JSON.
inline nlohmann::json levelScript(const std::string& key, const std::string& kind = "solution") {
    std::ifstream in(std::filesystem::path(BT_SOURCE_DIR) / "assets" / "levels" / (key + "." + kind + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

// The 1-based level numbers at whose start the rate popup may open: the level
// manager's levelRate in the shipped main scene; empty when it holds none.
inline std::vector<int> rateLevels() {
    std::ifstream in(std::filesystem::path(BT_SOURCE_DIR) / "assets" / "scenes" / "Main.json");
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false, /*ignore_comments=*/true);
    std::vector<int> out;
    const auto search = [&out](const nlohmann::json& node, const auto& self) -> void {
        if (node.is_object() && node.value("type", "") == "LevelManager" && node.contains("levelRate"))
            for (const nlohmann::json& n : node["levelRate"])
                if (n.is_number_integer()) out.push_back(n.get<int>());
        if (node.is_structured())
            for (const nlohmann::json& child : node) self(child, self);
    };
    search(scene, search);
    return out;
}

// What decides whether the rate popup comes on the way into a level: the
// stored "RateIndexKey" and "Rate" (a fresh store holds 0 and false).
struct RateState {
    int rateIndex = 0;
    bool rated = false;
};

// The steps that play `count` levels of `levels` (the play order) from play
// position `from` on, as a player plays them in a row at the frontier: wait
// for the level's start, its solution's moves (without the solution's own
// first wait for the start), the win popup, its Next, the next
// level's start. On the way into a level whose number is in levelRate the rate
// popup opens over it (the level manager's rate check); it is answered with
// Later before the level's moves, as a player must, since it takes every
// touch while it is up. `rate` is the store's state when the run starts and
// is advanced as the script goes. The steps end with the start of the level
// after the last; nothing quits.
inline nlohmann::json chainedLevels(const std::vector<std::string>& levels, std::size_t from, std::size_t count,
                                    RateState rate = {}) {
    using nlohmann::json;
    const std::vector<int> rateAt = rateLevels();
    json steps = json::array({{{"waitFor", {{"kind", "level"}, {"action", "started"}, {"timeout", 30}}}}});
    for (std::size_t i = from; i < std::min(levels.size(), from + count); ++i) {
        steps.push_back({{"wait", 0.5}});
        const json solution = levelScript(levels[i]);
        EXPECT_TRUE(solution.is_array()) << levels[i] << ": its solution script is no JSON array";
        for (std::size_t k = 0; solution.is_array() && k < solution.size(); ++k) {
            const json& step = solution[k];
            const bool waitsForStart = step.contains("waitFor") && step["waitFor"].is_object() &&
                                       step["waitFor"].value("kind", "") == "level" &&
                                       step["waitFor"].value("action", "") == "started";
            if (k == 0 && waitsForStart) continue;  // this script waited for it already
            steps.push_back(step);
        }
        for (const json& step : json::parse(R"([
          {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
          {"wait": 1.2},
          {"click": "Next Button"}])"))
            steps.push_back(step);
        // The display counter on the way into the next level is its position.
        const int display = static_cast<int>(i) + 1;
        const bool rateDue = rate.rateIndex < display && !rate.rated &&
                             std::find(rateAt.begin(), rateAt.end(), display + 1) != rateAt.end();
        if (rateDue) {
            rate.rateIndex = display;
            steps.push_back({{"waitFor", {{"kind", "popup"}, {"name", "RatePopup"}, {"action", "show"}, {"timeout", 30}}}});
        }
        steps.push_back({{"waitFor", {{"kind", "level"}, {"action", "started"}, {"timeout", 30}}}});
        if (rateDue)
            for (const json& step : json::parse(R"([
              {"wait": 0.5},
              {"click": "Later Button"},
              {"waitFor": {"kind": "popup", "name": "RatePopup", "action": "hide", "timeout": 5}}])"))
                steps.push_back(step);
    }
    return steps;
}

}  // namespace testing_support
