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
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

}  // namespace testing_support
