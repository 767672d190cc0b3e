// Runs the real executable as a player or a tool would, and reads what it left.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/doc_examples.h"
#include "app/game_run_support.h"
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
// go into a copy of the assets, its script plays the run, and the level is
// played third, the wrong answer counted, solved and pictured.
TEST_F(GameRunTest, TheFirstLevelRecipeWorksAsWritten) {
    fs::copy(fs::path(BT_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    std::string levelPath, row, script, command;
    for (const auto& b : testing_support::docBlocks(fs::path(BT_SOURCE_DIR) / "docs" / "first-level.md")) {
        if (b.info == "json" && !testing_support::namedAssetPath(b).empty()) {
            levelPath = testing_support::namedAssetPath(b);
            write("assets/" + levelPath, b.text);
        } else if (b.info == "json" && b.text.rfind("{\"Level\":", 0) == 0) {
            row = b.text;
        } else if (b.info == "json" && b.text.rfind("[", 0) == 0) {
            script = b.text;
        } else if (b.info == "sh") {
            command = b.text;
        }
    }
    ASSERT_EQ(levelPath, "levels/Level9.json");
    ASSERT_FALSE(row.empty());
    ASSERT_FALSE(script.empty());
    ASSERT_NE(command.find("--screenshot level9.png --at 10.5"), std::string::npos) << command;

    // Step 2: the row whose "Level" is 9 is replaced.
    const fs::path texts = dir / "assets" / "texts" / "levels.json";
    auto table = nlohmann::json::parse(std::ifstream(texts));
    bool replaced = false;
    for (auto& entry : table)
        if (entry.value("Level", 0) == 9) {
            entry = nlohmann::json::parse(row);
            replaced = true;
        }
    ASSERT_TRUE(replaced);
    std::ofstream(texts) << table.dump(2);
    write("level9-solution.json", script);

    auto r = runGame("--headless --assets '" + path("assets") + "' " + dataArg() + " --script '" +
                     path("level9-solution.json") + "' --trace '" + path("level9.jsonl") + "' --screenshot '" +
                     path("level9.png") + "' --at 10.5 --max-seconds 30");
    ASSERT_EQ(r.status, 0) << r.output;
    enum { Before, Started, Warned, Completed } seen = Before;
    double startedAt = 0;
    for (const auto& e : readTrace("level9.jsonl")) {
        if (e["kind"] == "level" && e["key"] == "Level9" && e["action"] == "started" && seen == Before) {
            EXPECT_EQ(e["index"], 2);
            startedAt = e["t"];
            seen = Started;
        } else if (e["kind"] == "prefs" && e.value("key", "") == "FalseAmount" && e.value("value", 0) == 1 &&
                   seen == Started) {
            seen = Warned;
        } else if (e["kind"] == "level" && e["key"] == "Level9" && e["action"] == "completed" && seen == Warned) {
            seen = Completed;
        }
        EXPECT_FALSE(e["kind"] == "log" && e["level"] == "error" &&
                     e["text"].get<std::string>().find("Level9") != std::string::npos)
            << e.dump();
    }
    EXPECT_EQ(seen, Completed) << r.output;
    EXPECT_GT(10.5, startedAt) << "the screenshot is taken while the level is on screen";
    EXPECT_TRUE(fs::exists(dir / "level9.png"));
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

TEST_F(GameRunTest, TermSignalEndsAHeadlessRunAsACleanQuit) {
    const std::string tracePath = path("t.jsonl");
    const std::string dataDir = path("data");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("DISPLAY");
        // Left alone it would play a whole day of game time.
        execl(BT_GAME_EXE, BT_GAME_EXE, "--headless", "--max-seconds", "86400", "--trace", tracePath.c_str(),
              "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The trace reaches the disk every frame: wait for the first level.
    auto levelStarted = [&] {
        std::ifstream in(tracePath);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find(R"("kind":"level","action":"started")") != std::string::npos;
    };
    for (int i = 0; i < 3000 && !levelStarted(); ++i) usleep(10000);
    kill(child, SIGTERM);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    auto events = readTrace("t.jsonl");
    auto stopped = std::find_if(events.begin(), events.end(),
                                [](const nlohmann::json& e) { return e.value("text", "") == "Stopped by a signal"; });
    ASSERT_NE(stopped, events.end());
    // The quit handlers ran after it: the store was flushed.
    EXPECT_TRUE(std::any_of(stopped, events.end(), [](const nlohmann::json& e) {
        return e["kind"] == "prefs" && e["action"] == "flush";
    }));
    auto prefs = runGame("--print-prefs " + dataArg());
    EXPECT_NE(prefs.output.find("\"IsDoneTutorial\""), std::string::npos) << prefs.output;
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

}  // namespace
