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

namespace testing_support {

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs the game with `args` and no display; stdout and stderr are captured.
// `env` is put before the command, as `env`'s own arguments ("-u X", "X=1").
inline RunResult runGame(const std::string& args, const std::string& env = "") {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " SDL_AUDIODRIVER=dummy '" +
                      std::string(BT_GAME_EXE) + "' " + args + " 2>&1";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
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
