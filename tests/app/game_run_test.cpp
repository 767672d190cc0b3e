// Runs the real executable as a player or a tool would, and reads what it left.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_run_support.h"
#include "platform/services/capture_server.h"
#include "platform/services/event_queue.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRunTest;
using testing_support::runGame;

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
