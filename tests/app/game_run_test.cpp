// Runs the real executable as a player or a tool would, and reads what it left.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/doc_examples.h"
#include "app/game_run_support.h"
#include "platform/engine/render/rich_text.h"
#include "platform/services/capture_server.h"
#include "platform/services/event_queue.h"
#include "progress/config_level.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRunTest;
using testing_support::runGame;
using testing::HasSubstr;

struct PrintResult {
    int status = -1;  // 124: still waiting after 20 s, and killed
    std::string out, err;
};

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a folder holds: each path with its bytes, or its type when it is no regular file.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    if (!fs::exists(folder)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        out[name] = e.is_fifo() ? "<fifo>" : e.is_directory() ? "<folder>" : slurp(e.path());
    }
    return out;
}

class PrintPrefsTest : public GameRunTest {
protected:
    PrintResult printPrefs(const std::string& folder) {
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 20 '" +
                          std::string(BT_GAME_EXE) + "' --print-prefs " + dataArg(folder) + " 2>'" +
                          path("err.txt") + "'";
        PrintResult r;
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return r;
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
        int raw = pclose(pipe);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = slurp(dir / "err.txt");
        return r;
    }
};

TEST_F(PrintPrefsTest, OnlyReadsTheDataFolder) {
    // No folder: an empty store, and no folder is made for it.
    PrintResult r = printPrefs("none");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false), nlohmann::json::object()) << r.out;
    EXPECT_FALSE(fs::exists(dir / "none"));

    // A bad store beside the leftovers of a save: the copy the game would use is
    // shown and the error said, but nothing is moved aside or tidied away.
    write("data/prefs.json", "{oops");
    write("data/prefs.json.bak", R"({"format": 1, "values": {"CurrentLevel": {"int": 4}}})");
    write("data/prefs.json.tmp", "{\"form");
    const auto before = snapshot(dir / "data");
    r = printPrefs("data");
    EXPECT_EQ(r.status, 1) << r.err;
    auto shown = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_EQ(shown, (nlohmann::json{{"CurrentLevel", 4}})) << r.out;
    EXPECT_THAT(r.err, HasSubstr("prefs.json is unreadable"));
    EXPECT_EQ(snapshot(dir / "data"), before);
}

TEST_F(PrintPrefsTest, FifoInPlaceOfTheStoreReturnsAtOnceWithAnError) {
    fs::create_directories(dir / "data");
    ASSERT_EQ(::mkfifo((dir / "data" / "prefs.json").c_str(), 0644), 0);
    PrintResult r = printPrefs("data");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("prefs.json is unreadable (it is not a regular file)"));
    EXPECT_TRUE(fs::is_fifo(dir / "data" / "prefs.json"));
}

// docs/first-level.md's recipe, done as it says: its level file and text row
// go into a copy of the assets, its two scripts beside the level, and each
// command it gives runs from the top folder (the test's, holding the copy) as
// written, with the output it shows; the level is played at its place in the
// stage order, solved and pictured, and its wrong move counted.
TEST_F(GameRunTest, TheFirstLevelRecipeWorksAsWritten) {
    copyAssets();
    std::string levelPath, row;
    std::vector<std::string> scripts;
    // Each command with the output shown right after it ("" when none is).
    std::vector<std::pair<std::string, std::string>> commands;
    const auto blocks = testing_support::docBlocks(fs::path(BT_SOURCE_DIR) / "docs" / "first-level.md");
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        if (b.info == "json" && !testing_support::namedAssetPath(b).empty()) {
            levelPath = testing_support::namedAssetPath(b);
            write("assets/" + levelPath, b.text);
        } else if (b.info == "json" && b.text.rfind("{\"Level\":", 0) == 0) {
            row = b.text;
        } else if (b.info == "json" && b.text.rfind("[", 0) == 0) {
            scripts.push_back(b.text);
        } else if (b.info == "sh") {
            // One command, its continuation lines joined.
            std::string command;
            for (const std::string& line : testing_support::lines(b.text))
                command += line.size() && line.back() == '\\' ? line.substr(0, line.size() - 1) : line + " ";
            const bool shown = i + 1 < blocks.size() && blocks[i + 1].info == "text";
            commands.push_back({command, shown ? blocks[i + 1].text : ""});
        }
    }
    ASSERT_EQ(levelPath, "levels/Level23.json");
    ASSERT_FALSE(row.empty());
    // Step 3: the solution, then the mistake.
    ASSERT_EQ(scripts.size(), 2u);
    write("assets/levels/Level23.solution.json", scripts[0]);
    write("assets/levels/Level23.mistake.json", scripts[1]);

    // Step 2: the row whose "Level" is 23 is replaced.
    const fs::path texts = dir / "assets" / "texts" / "levels.json";
    auto table = nlohmann::json::parse(std::ifstream(texts));
    bool replaced = false;
    for (auto& entry : table)
        if (entry.value("Level", 0) == 23) {
            entry = nlohmann::json::parse(row);
            replaced = true;
        }
    ASSERT_TRUE(replaced);
    std::ofstream(texts) << table.dump(2);

    // Steps 4 to 6, in the test's folder: scripts/play is the game on the copy.
    ASSERT_EQ(commands.size(), 4u);
    for (const auto& [command, shown] : commands) {
        SCOPED_TRACE(command);
        ASSERT_EQ(command.rfind("scripts/play ", 0), 0u);
        const std::string args = command.substr(std::string("scripts/play ").size());
        auto r = testing_support::runGameIn(dir, "--assets '" + path("assets") + "' " + args);
        EXPECT_EQ(r.status, 0) << r.output;
        // The summary's last figure is the run's wall-clock time.
        const std::regex wall(R"( \([0-9.]+ s\)$)");
        std::vector<std::string> got, want;
        for (const std::string& line : testing_support::lines(r.output)) got.push_back(std::regex_replace(line, wall, ""));
        for (const std::string& line : testing_support::lines(shown)) want.push_back(std::regex_replace(line, wall, ""));
        // A game run prints its log; the tools print only what the recipe shows.
        if (args.find("--headless") == std::string::npos) {
            EXPECT_EQ(got, want) << r.output;
        }
    }

    // Step 6's trace and picture. The level's play position: the number of
    // levels before it in the stage order that ship a file.
    int position = 0;
    for (const std::string& key : ParseStageOrder(kDefaultStageOrder)) {
        if (key == "Level23") break;
        if (fs::exists(dir / "assets" / "levels" / (key + ".json"))) ++position;
    }
    enum { Before, Started, Completed } seen = Before;
    for (const auto& e : readTrace("level23.jsonl")) {
        if (e["kind"] == "level" && e["key"] == "Level23" && e["action"] == "started" && seen == Before) {
            EXPECT_EQ(e["index"], position);
            EXPECT_GT(0.5, e["t"].get<double>()) << "the screenshot is taken while the level is on screen";
            seen = Started;
        } else if (e["kind"] == "level" && e["key"] == "Level23" && e["action"] == "completed" && seen == Started) {
            EXPECT_EQ(e["index"], position);
            seen = Completed;
        }
        EXPECT_FALSE(e["kind"] == "log" && e["level"] == "error") << e.dump();
    }
    EXPECT_EQ(seen, Completed);
    EXPECT_TRUE(fs::exists(dir / "level23.png"));
}

// --level plays one level on the player's stored progress without changing
// it: the data folder is byte for byte what it was, and a solved level is
// played again after Next.
TEST_F(GameRunTest, OneLevelRunLeavesStoredProgressUntouchedAndReplaysTheLevel) {
    write("first.json", R"([
      {"waitFor": {"kind": "level", "key": "Level2", "action": "started", "timeout": 15}},
      {"tap": [-2.6, -1.9]},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"quit": true}])");
    auto r = runGame("--headless --max-seconds 30 --script '" + path("first.json") + "' " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto before = snapshot(dir / "data");
    ASSERT_TRUE(before.count("prefs.json"));

    write("level3.json", R"([
      {"waitFor": {"kind": "level", "key": "Level3", "action": "started", "timeout": 5}},
      {"drag": {"from": [2.6, -3.9], "to": [0.9, 2.3], "seconds": 0.5}},
      {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 5}},
      {"click": "Next Button"},
      {"waitFor": {"kind": "level", "key": "Level3", "action": "started", "timeout": 5}},
      {"drag": {"from": [2.6, -3.9], "to": [-3.1, -0.95], "seconds": 0.5}},
      {"drag": {"from": [-3.1, -0.95], "to": [0.9, 2.3], "seconds": 0.5}},
      {"waitFor": {"kind": "level", "key": "Level3", "action": "completed", "timeout": 5}},
      {"wait": 6},
      {"quit": true}])");
    r = runGame("--headless --level Level3 --max-seconds 30 --script '" + path("level3.json") + "' --trace '" +
                path("t.jsonl") + "' " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(snapshot(dir / "data"), before);
    std::vector<std::string> levels;
    for (const auto& e : readTrace("t.jsonl"))
        if (e["kind"] == "level") levels.push_back(e["key"].get<std::string>() + " " + e["action"].get<std::string>());
    EXPECT_EQ(levels, (std::vector<std::string>{"Level3 loaded", "Level3 started", "Level3 completed", "Level3 loaded",
                                                "Level3 started", "Level3 completed"}));

    // No data folder: none is made.
    r = runGame("--headless --level Level3 --max-frames 30 " + dataArg("none"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST_F(GameRunTest, OneLevelRunNamesAKeyThatIsNoLevel) {
    auto r = runGame("--headless --level level3 " + dataArg());
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.output, HasSubstr("'level3' is not a level key (Level followed by its number, as Level9)"));
    r = runGame("--headless --level Level99 " + dataArg());
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.output, HasSubstr("--level Level99: no such level (no Level99.json in "));
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(GameRunTest, HeadlessRunStopsCleanlyWithoutADisplay) {
    auto r = runGame("--headless --max-frames 10 " + dataArg());
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(GameRunTest, BadArgumentsExitTwoWithAMessage) {
    auto r = runGame("--headless --max-frames lots");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--max-frames"), std::string::npos) << r.output;
    write("bad.json", R"({"minLoadingTimez": 0})");
    r = runGame("--headless --max-frames 1 --settings '" + path("bad.json") + "' " + dataArg());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("minLoadingTimez: unknown setting"), std::string::npos) << r.output;
}

// A --settings or --script path that is no file: a run that waits on a FIFO
// for ever is killed after 20 s, and fails the row.
TEST_F(GameRunTest, ASettingsOrScriptPathThatIsNoFileExitsTwoNamingIt) {
    struct Case {
        const char* option;
        const char* entry;  // "folder", "fifo", or the text of a file
        const char* error;  // after the path
    };
    const Case cases[] = {
        {"--settings", "folder", ": is a folder, not a file"},
        {"--settings", "fifo", ": is a FIFO, not a file"},
        {"--script", R"([{"wait": -1}])", ": steps[0].wait: expected a number of 0 or more"},
        {"--script", "folder", ": is a folder, not a file"},
        {"--script", "fifo", ": is a FIFO, not a file"},
    };
    int row = 0;
    for (const Case& c : cases) {
        const std::string file = path("input" + std::to_string(row++));
        if (std::string(c.entry) == "folder") {
            fs::create_directories(fs::path(file) / "inside");
        } else if (std::string(c.entry) == "fifo") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::ofstream(file) << c.entry;
        }
        auto r = testing_support::runCommand("timeout -s KILL 20 env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" +
                                             std::string(BT_GAME_EXE) + "' --headless --max-frames 1 " + c.option +
                                             " '" + file + "' " + dataArg() + " 2>&1");
        EXPECT_EQ(r.status, 2) << c.option << " " << c.entry << ": " << r.output;
        EXPECT_THAT(r.output, HasSubstr(file + c.error)) << c.option << " " << c.entry;
    }
}

TEST_F(GameRunTest, SameScriptGivesTheSameTrace) {
    write("script.json", R"([{"wait": 0.5}, {"tap": [540, 960], "screen": true}, {"wait": 0.5}, {"quit": true}])");
    std::string common = "--headless --max-seconds 30 --script '" + path("script.json") + "' ";
    auto a = runGame(common + "--trace '" + path("a.jsonl") + "' --data-dir '" + path("da") + "'");
    auto b = runGame(common + "--trace '" + path("b.jsonl") + "' --data-dir '" + path("db") + "'");
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    auto ta = readTrace("a.jsonl"), tb = readTrace("b.jsonl");
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
}

TEST_F(GameRunTest, AnalyticsReachALocalServerAndLeaveTheTraceAsItWas) {
    test_servers::CaptureServer server;
    write("script.json", R"([{"waitFor": {"kind": "level", "action": "started", "timeout": 30}},
                             {"wait": 0.5}, {"quit": true}])");
    write("server.json", R"({"analyticsUrl": ")" + server.url() +
                             R"(", "analyticsProjectKey": "phc_local", "analyticsSendIntervalSeconds": 0.05})");
    std::string common = "--headless --max-seconds 60 --script '" + path("script.json") + "' ";
    auto offline = runGame(common + "--trace '" + path("a.jsonl") + "' " + dataArg("da"));
    auto online = runGame(common + "--settings '" + path("server.json") + "' --trace '" + path("b.jsonl") +
                          "' " + dataArg("db"));
    ASSERT_EQ(offline.status, 0) << offline.output;
    ASSERT_EQ(online.status, 0) << online.output;
    auto ta = readTrace("a.jsonl"), tb = readTrace("b.jsonl");
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb) << "the sender must not change what a run records";

    // The quit's flush delivered the level event, under the install id.
    ASSERT_TRUE(server.waitForAccepted(1));
    auto prefs = nlohmann::json::parse(runGame("--print-prefs " + dataArg("db")).output);
    std::string installId = prefs["analytics_install_id"];
    bool engaged = false;
    for (const auto& e : server.acceptedEvents()) {
        EXPECT_EQ(e["distinct_id"], installId);
        if (e["event"] == "level_engage") {
            engaged = true;
            EXPECT_EQ(e["properties"], nlohmann::json::parse(
                                           R"({"Level_Index":"Level 0","progress":"Start","event_source":"analytics"})"));
        }
    }
    EXPECT_TRUE(engaged);
    EXPECT_EQ(server.bodies().front()["api_key"], "phc_local");
    // Nothing is left waiting, and the run without a server kept its events.
    std::vector<std::string> problems;
    EXPECT_EQ(services::EventQueue::open(dir / "db" / "analytics_queue.jsonl", {}, problems)->size(), 0u);
    EXPECT_GE(services::EventQueue::open(dir / "da" / "analytics_queue.jsonl", {}, problems)->size(), 1u);
    EXPECT_TRUE(problems.empty());
}

// A server whose backlog is full: connections to it hang in the connect, as
// to a host that drops every packet, until the client gives up.
class StalledServer {
public:
    StalledServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), size) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            return;
        port = ntohs(addr.sin_port);
        // Never accepted: once these fill the queue, the kernel drops the next handshakes.
        for (int i = 0; i < 4; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(fd);
        }
        ::usleep(50000);
    }
    ~StalledServer() {
        for (int fd : fillers_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;

    int port = 0;

private:
    int listener_ = -1;
    std::vector<int> fillers_;
};

// SIGTERM ends a run as a quit (the quit handlers run, the store is flushed),
// and promptly, even with a web request stuck in its connect.
TEST_F(GameRunTest, TermSignalEndsARunAsAPromptCleanQuit) {
    // The bound a player notices; sanitiser and unoptimised builds run
    // everything several times slower.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    const auto bound = std::chrono::milliseconds(1000);
#else
    const auto bound = std::chrono::milliseconds(500);
#endif
    auto xvfbBinary = testing_support::findOnPath("Xvfb");
    testing_support::Xvfb xvfb;
    StalledServer server;
    ASSERT_NE(server.port, 0);
    write("settings.json", R"({"remoteConfigUrl": "http://127.0.0.1:)" + std::to_string(server.port) +
                               R"(/config.json", "webConnectTimeoutSeconds": 120, "webTotalTimeoutSeconds": 300})");
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "windowed" : "headless");
        if (windowed) {
            if (!xvfbBinary) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
            std::string error;
            ASSERT_TRUE(xvfb.start(*xvfbBinary, error)) << error;
        }
        const std::string name = windowed ? "windowed" : "headless";
        const std::string tracePath = path(name + ".jsonl");
        const std::string dataDir = path("data-" + name);
        const std::string settingsPath = path("settings.json");
        // A suite running many processes at once can delay one quit by a
        // scheduling slice; the stall this guards against was a whole second.
        // So the bound holds for the best of three tries, and none may stall.
        std::chrono::steady_clock::duration best = std::chrono::hours(1);
        for (int attempt = 0; attempt < 3 && best >= bound; ++attempt) {
            std::filesystem::remove(tracePath);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                if (windowed) {
                    setenv("DISPLAY", xvfb.name.c_str(), 1);
                    setenv("SDL_VIDEODRIVER", "x11", 1);
#if defined(__SANITIZE_ADDRESS__)
                    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // as in the windowed run below
#endif
                    // Left alone it would play on until closed.
                    execl(BT_GAME_EXE, BT_GAME_EXE, "--settings", settingsPath.c_str(), "--trace", tracePath.c_str(),
                          "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
                } else {
                    unsetenv("DISPLAY");
                    // Left alone it would play a whole day of game time.
                    execl(BT_GAME_EXE, BT_GAME_EXE, "--headless", "--max-seconds", "86400", "--settings",
                          settingsPath.c_str(), "--trace", tracePath.c_str(), "--data-dir", dataDir.c_str(),
                          static_cast<char*>(nullptr));
                }
                _exit(127);
            }
            // The trace reaches the disk every frame: wait for the first level and
            // for the configuration fetch, which hangs on the server.
            auto ready = [&] {
                std::ifstream in(tracePath);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                return text.find(R"("kind":"level","action":"started")") != std::string::npos &&
                       text.find(R"("text":"Fetching data...")") != std::string::npos;
            };
            for (int i = 0; i < 6000 && !ready(); ++i) usleep(10000);
            usleep(200000);
            auto signalled = std::chrono::steady_clock::now();
            kill(child, SIGTERM);
            int raw = 0;
            ASSERT_EQ(waitpid(child, &raw, 0), child);
            auto took = std::chrono::steady_clock::now() - signalled;
            ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
            EXPECT_EQ(WEXITSTATUS(raw), 0);
            best = std::min(best, took);
            EXPECT_LT(took, bound * 5)
                << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        }
        EXPECT_LT(best, bound) << std::chrono::duration_cast<std::chrono::milliseconds>(best).count() << " ms";
        auto events = readTrace(name + ".jsonl");
        auto levelStarted = std::find_if(events.begin(), events.end(), [](const nlohmann::json& e) {
            return e["kind"] == "level" && e["action"] == "started";
        });
        ASSERT_NE(levelStarted, events.end());
        if (!windowed) {
            // The window's own quit event stands for it there.
            EXPECT_TRUE(std::any_of(levelStarted, events.end(), [](const nlohmann::json& e) {
                return e.value("text", "") == "Stopped by a signal";
            }));
        }
        // The quit handlers ran: the store was flushed.
        EXPECT_TRUE(std::any_of(levelStarted, events.end(), [](const nlohmann::json& e) {
            return e["kind"] == "prefs" && e["action"] == "flush";
        }));
        auto prefs = runGame("--print-prefs --data-dir '" + dataDir + "'");
        EXPECT_NE(prefs.output.find("\"IsDoneTutorial\""), std::string::npos) << prefs.output;
    }
}

TEST_F(GameRunTest, WindowedRunOpensOnItsOwnDisplayAndQuitsCleanly) {
    auto binary = testing_support::findOnPath("Xvfb");
    if (!binary) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testing_support::Xvfb xvfb;
    std::string error;
    ASSERT_TRUE(xvfb.start(*binary, error)) << error;
    // The real clock: two seconds of the loading screen, then the quit.
    std::string cmd = "env DISPLAY=" + xvfb.name + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
#if defined(__SANITIZE_ADDRESS__)
                      // D-Bus and the GL driver keep allocations for the process
                      // (the driver's from code unloaded by exit, so no
                      // suppression can name it); the headless runs check leaks.
                      "ASAN_OPTIONS=detect_leaks=0 " +
#endif
                      "'" +
                      std::string(BT_GAME_EXE) + "' --max-seconds 2 --screenshot '" + path("shot.png") +
                      "' --at 1 --trace '" + path("t.jsonl") + "' " + dataArg() + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    int raw = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(raw)) << output;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << output;
    EXPECT_TRUE(fs::exists(dir / "shot.png")) << output;
    bool preloadShown = false;
    for (auto& e : readTrace("t.jsonl"))
        if (e["kind"] == "scene" && e["name"] == "Preload" && e["action"] == "activated") preloadShown = true;
    EXPECT_TRUE(preloadShown);
}

TEST_F(GameRunTest, PrintPrefsShowsWhatARunStored) {
    auto r = runGame("--headless --max-seconds 2 " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    r = runGame("--print-prefs " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    auto start = r.output.find('{');
    ASSERT_NE(start, std::string::npos) << r.output;
    auto prefs = nlohmann::json::parse(r.output.substr(start), nullptr, false);
    EXPECT_TRUE(prefs.is_object()) << r.output;
}

TEST_F(GameRunTest, ScreenshotIsWrittenAtItsTime) {
    auto r = runGame("--headless --max-seconds 1 --screenshot '" + path("shot.png") + "' --at 0.5 --trace '" +
                     path("t.jsonl") + "' " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    bool traced = false;
    for (auto& e : readTrace("t.jsonl"))
        if (e["kind"] == "screenshot") traced = e["at"] == 0.5;
    EXPECT_TRUE(traced);
}

// The console and the trace tell the same story from the first line on: what
// is logged before the trace file opens (an unreadable preferences file) is
// in it too, in order, and the console shows rich text as the text it reads as.
TEST_F(GameRunTest, EveryLogLineOfTheRunIsInTheTraceInOrder) {
    write("data/prefs.json", "not json {");
    auto r = runGame("--headless --max-seconds 2 --trace '" + path("t.jsonl") + "' " + dataArg());
    ASSERT_EQ(r.status, 0) << r.output;
    auto events = readTrace("t.jsonl");
    ASSERT_FALSE(events.empty());
    // The store is read before anything else happens.
    EXPECT_EQ(events.front()["kind"], "log") << events.front().dump();
    EXPECT_EQ(events.front()["level"], "error") << events.front().dump();
    EXPECT_NE(events.front().value("text", "").find("prefs.json"), std::string::npos) << events.front().dump();
    std::string logged;
    for (auto& e : events)
        if (e["kind"] == "log")
            logged += "[" + e["level"].get<std::string>() + "] " + engine::stripRichText(e["text"].get<std::string>()) +
                      "\n";
    EXPECT_EQ(r.output, logged);
}

// Runs the game with stdout and stderr on a pseudo-terminal of its own and
// returns what it printed there.
testing_support::RunResult runOnTerminal(std::vector<std::string> args) {
    testing_support::RunResult r;
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return r;
    std::string terminal = ::ptsname(master);
    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        int slave = ::open(terminal.c_str(), O_RDWR);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        ::close(slave);
        ::close(master);
        setenv("TERM", "xterm", 1);
        unsetenv("NO_COLOR");
        unsetenv("DISPLAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(BT_GAME_EXE)};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(BT_GAME_EXE, argv.data());
        ::_exit(127);
    }
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            r.output.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EIO: the game and its terminal are gone
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ::close(master);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Log lines carry the game's rich-text tags: a terminal shows them as colours,
// a pipe or a file gets the plain text; the trace keeps the text as written.
TEST_F(GameRunTest, RichTextShowsAsColoursOnATerminalAndPlainElsewhere) {
    auto piped = runGame("--headless --max-seconds 1 --trace '" + path("t.jsonl") + "' " + dataArg());
    ASSERT_EQ(piped.status, 0) << piped.output;
    EXPECT_NE(piped.output.find("[log] Start Scene : Preload\n"), std::string::npos) << piped.output;
    EXPECT_EQ(piped.output.find("<color="), std::string::npos) << piped.output;
    auto events = readTrace("t.jsonl");
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const nlohmann::json& e) {
        return e.value("text", "") == "Start Scene : <color=yellow>Preload</color>";
    }));

    auto shown = runOnTerminal({"--headless", "--max-seconds", "1", "--data-dir", path("data-terminal")});
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find("[log] Start Scene : \x1b[93mPreload\x1b[0m"), std::string::npos) << shown.output;
    EXPECT_EQ(shown.output.find("<color="), std::string::npos) << shown.output;
}

// A game whose first scenes cannot open has nothing to play: the run ends at
// once with status 1, saying why, instead of idling on an empty screen.
TEST_F(GameRunTest, AGameThatCannotOpenItsFirstScenesExitsOneWithTheReason) {
    struct Case {
        const char* what;
        const char* file;
        const char* named;
    };
    const Case cases[] = {
        {"the preload scene is not JSON", "scenes/Preload.json", "scenes/Preload.json"},
        {"the main scene's skeleton is cut short", "skeletons/win.json", "skeletons/win.json"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string assets = copyAssets("assets" + std::to_string(n));
        const std::string file = "assets" + std::to_string(n) + "/" + c.file;
        std::string text = readText(file);
        write(file, text.substr(0, text.size() / 2));
        auto r = runGame("--headless --max-seconds 600 --assets '" + assets + "' --trace '" + path("t.jsonl") +
                         "' " + dataArg("data" + std::to_string(n)));
        EXPECT_EQ(r.status, 1) << r.output;
        auto said = r.output.find("Cannot start the game: ");
        ASSERT_NE(said, std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.named, said), std::string::npos) << r.output;
        // It gave up at once, not after the ten minutes of game time it was given.
        auto events = readTrace("t.jsonl");
        ASSERT_FALSE(events.empty());
        EXPECT_LT(events.back()["t"].get<double>(), 30) << events.back().dump();
        ++n;
    }
}

// The emoji font is the machine's, not the game's: without a usable one the
// emoji are drawn as plain shapes, with one warning, and the game plays.
TEST_F(GameRunTest, WithoutAUsableEmojiFontTheGamePlaysWithShapes) {
    write("not-a-font.ttf", std::string(4096, 'x'));
    const std::string fonts[] = {path("no-such-font.ttf"), path("not-a-font.ttf")};
    int n = 0;
    for (const std::string& font : fonts) {
        SCOPED_TRACE(font);
        const std::string settings = "settings" + std::to_string(n) + ".json";
        write(settings, nlohmann::json{{"emojiFont", font}}.dump());
        const std::string trace = "t" + std::to_string(n) + ".jsonl";
        auto r = runGame("--headless --max-seconds 20 --settings '" + path(settings) + "' --trace '" + path(trace) +
                         "' " + dataArg("data" + std::to_string(n)));
        EXPECT_EQ(r.status, 0) << r.output;
        int fontWarnings = 0;
        bool levelStarted = false;
        for (auto& e : readTrace(trace)) {
            // The only other warning of a fresh run names the stage-order levels this build lacks.
            if (e["kind"] == "log" && e["level"] != "log" &&
                e["text"].get<std::string>().find("no level in this build") == std::string::npos) {
                EXPECT_NE(e["text"].get<std::string>().find(font), std::string::npos) << e.dump();
                ++fontWarnings;
            }
            if (e["kind"] == "level" && e["action"] == "started") levelStarted = true;
        }
        EXPECT_EQ(fontWarnings, 1) << r.output;
        EXPECT_TRUE(levelStarted) << r.output;
        ++n;
    }
}

// With no display SDL falls back to a video driver that shows nothing: a
// windowed run says so in one line and exits 1 rather than play unseen.
TEST_F(GameRunTest, AWindowedRunWithoutADisplaySaysSoInOneLineAndExitsOne) {
    for (const char* env : {"-u SDL_VIDEODRIVER", "SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=dummy"}) {
        SCOPED_TRACE(env);
        auto r = runGame("--max-seconds 5 " + dataArg(), env);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(r.output.rfind("Cannot open the game window: no display", 0), 0u) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

}  // namespace
