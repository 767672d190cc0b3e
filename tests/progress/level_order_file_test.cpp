/*
 * These tests run LevelOrderFile against small local servers and check which text reaches the
 * callback and which is kept in LevelSort.txt. A download that succeeds is passed on, and stored
 * if it is a level order; one that fails gives the stored copy, or an empty text without one. The
 * request runs in the background and its callback arrives through the main thread queue, so fetch
 * has to drain that queue itself.
 */
#include "progress/level_order_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "log_capture.h"
#include "platform/engine/core/main_thread.h"
#include "platform/services/atomic_file.h"
#include "platform/services/http_client.h"
#include "platform/services/local_server.h"

namespace {

constexpr const char* kGoodText = R"({"version":6,"levelIndex":[2,3,9],"changeNumber":4})";

class LevelOrderFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together give each test its own folder, so a copy stored by one
        // test cannot serve as the fallback in another.
        dataDir = std::filesystem::temp_directory_path() /
                  ("levelsort_test_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        server.server.Get("/order", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(answerMutex);
            res.status = status;
            res.set_content(body, "text/plain");
        });
        server.start();
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // The limits are small so that failures come fast: the silent server costs 0.3 seconds, and
    // 256 bytes leave room for kGoodText but not for the 300 spaces used further down.
    services::WebRequestSettings quick() {
        services::WebRequestSettings s;
        s.connectTimeoutSeconds = 1;
        s.totalTimeoutSeconds = 0.3;
        s.maxBodyBytes = 256;
        return s;
    }

    // Runs one download to its end; the callback must run exactly once, and
    // never inside FetchDataFromGit itself.
    std::optional<std::string> fetch(const std::string& url) {
        LevelOrderFile file(client, url, dataDir);
        int calls = 0;
        std::string got;
        file.FetchDataFromGit([&](const std::string& text) {
            ++calls;
            got = text;
        });
        EXPECT_EQ(calls, 0);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The ten second limit turns a callback that never comes into a failed check instead of a
        // hang. The result is then nullopt, which differs from the empty text that a fetch without
        // a copy rightly gives.
        while (calls == 0 && std::chrono::steady_clock::now() < until) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The short wait and second drain give a wrongly repeated callback the chance to show up
        // in the count.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        queue.drain();
        EXPECT_EQ(calls, 1) << url;
        if (calls != 1) return std::nullopt;
        return got;
    }

    void writeCopy(const std::string& text) {
        std::string error;
        ASSERT_TRUE(services::writeFileAtomically(dataDir / "LevelSort.txt", text, error)) << error;
    }

    void answer(int code, std::string text) {
        std::lock_guard lock(answerMutex);
        status = code;
        body = std::move(text);
    }

    std::filesystem::path dataDir;
    std::mutex answerMutex;  // the server thread reads the answer
    int status = 200;
    std::string body = kGoodText;
    test_servers::HttpServer server;  // stopped before the answer goes
    engine::MainThreadQueue queue;
    services::HttpClient client{queue, quick()};
    test_logs::LogCapture logs;
};

TEST_F(LevelOrderFileTest, ADownloadIsPassedOnAndKeptAsTheLocalCopy) {
    EXPECT_EQ(fetch(server.url("/order")), kGoodText);
    EXPECT_TRUE(logs.has(kGoodText));
    LevelOrderFile file(client, "", dataDir);
    EXPECT_EQ(file.GetDataLevel(), kGoodText);
}

TEST_F(LevelOrderFileTest, AFailedDownloadFallsBackToTheLocalCopy) {
    writeCopy(kGoodText);
    answer(500, kGoodText);
    test_servers::SilentServer silent;
    test_servers::RawServer truncated("HTTP/1.1 200 OK\r\nContent-Length: 90\r\n\r\n{\"version\"");
    // In order: no address, a refused connection, an error status, a server that does not answer
    // in time, and a body that ends well before its announced 90 bytes.
    const std::string urls[] = {
        "",
        test_servers::refusedUrl("/order"),
        server.url("/order"),
        silent.url("/order"),
        truncated.url("/order"),
    };
    for (const auto& url : urls) {
        logs.clear();
        EXPECT_EQ(fetch(url), kGoodText) << url;
        EXPECT_EQ(logs.lines().size(), 1u) << url;  // the request's error text
    }
    std::filesystem::remove(dataDir / "LevelSort.txt");
    EXPECT_EQ(fetch(""), "");
    // The 500 answer still carries the good text, so the empty result shows that the body of a
    // failed answer is not passed on.
    EXPECT_EQ(fetch(server.url("/order")), "");
}

TEST_F(LevelOrderFileTest, AnAnswerThatIsNoLevelOrderDoesNotReplaceTheCopy) {
    writeCopy(kGoodText);
    // The first text is not JSON, the second is JSON but not an object. Both still reach the
    // callback unchanged, since the download itself succeeded; only storing them is refused, with
    // an error logged.
    for (const char* text : {"<html>Not found</html>", "[1,2,3]"}) {
        answer(200, text);
        EXPECT_EQ(fetch(server.url("/order")), text);
        EXPECT_FALSE(logs.errors().empty());
        LevelOrderFile file(client, "", dataDir);
        EXPECT_EQ(file.GetDataLevel(), kGoodText);
    }
    answer(200, std::string(300, ' '));  // over the cap: a failure
    EXPECT_EQ(fetch(server.url("/order")), kGoodText);
}

TEST_F(LevelOrderFileTest, GetDataLevelWithoutACopyIsEmpty) {
    LevelOrderFile file(client, "", dataDir);
    EXPECT_EQ(file.GetDataLevel(), "");
}

}  // namespace
