/*
 * Runs a RemoteConfigService against a real HTTP server on loopback and follows fetched values
 * from the answer, through activation, to the copy stored on disk. The fixture serves one route
 * whose status, body and delay a test can change between fetches, and counts the requests in
 * `hits`, which tells an answer from the network from one made locally. A test builds its service
 * on the fixture's data directory, starts a fetch, polls the returned task until it is done, and
 * then reads values, info or the stored file. Building a second service on the same directory
 * stands for a restart.
 */
#include "platform/services/remote_config_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "local_server.h"
#include "platform/engine/core/log.h"

using services::ConfigInfo;
using services::FetchFailureReason;
using services::FetchTask;
using services::LastFetchStatus;
using services::RemoteConfigService;
using services::RemoteConfigSettings;
using services::TaskStatus;
using services::ValueSource;

namespace {

// Gives up after 10 seconds, well past the 2-second total timeout in settings(), so a stuck fetch
// fails the test instead of hanging it. Done says nothing about success: a faulted or canceled
// task also gives true, so callers check the outcome themselves.
bool waitDone(const FetchTask& task) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!task.isDone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return task.isDone();
}

// Room for an answer nested 100,000 deep, so that the depth bound, not the
// body cap, is what refuses it.
constexpr std::size_t kBodyCap = 256 * 1024;

// A missing file reads as an empty string, so a caller that compares two reads must first check
// that the text holds something.
std::string readStored(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RemoteConfigServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::setConsoleLogging(false);
        // The process id and test name keep tests that run in parallel out of each other's files.
        // The directory is only cleared here, not created, so a test that plants a file must
        // create it first.
        dataDir = std::filesystem::temp_directory_path() /
                  ("rcs_test_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        // The hit is counted before the delay, so a request whose client gives up still counts.
        // The sleep comes before the lock, so answer() is not blocked meanwhile and the reply is
        // whatever is set once the delay ends.
        server.server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            std::lock_guard lock(answerMutex);
            res.status = status;
            res.set_content(body, "application/json");
        });
        server.start();
    }
    void TearDown() override {
        std::filesystem::remove_all(dataDir);
        engine::setConsoleLogging(true);
    }

    RemoteConfigSettings settings(bool online = true) {
        RemoteConfigSettings s;
        // The port is known only once SetUp has started the server. With `online` false the
        // address stays unset, and values can then come only from the disk or the defaults.
        if (online) s.url = server.url("/config");
        s.web.connectTimeoutSeconds = 1;
        s.web.totalTimeoutSeconds = 2;
        s.web.maxBodyBytes = kBodyCap;
        return s;
    }

    // Status and body change under one lock, so the handler cannot pair a new status with an old
    // body.
    void answer(int code, std::string text) {
        std::lock_guard lock(answerMutex);
        status = code;
        body = std::move(text);
    }

    std::filesystem::path dataDir;
    std::atomic<int> hits{0};
    std::atomic<int> delayMs{0};
    std::mutex answerMutex;  // the server thread reads the answer
    int status = 200;
    std::string body = R"({"ad_capping_time":30,"flag":true,"name":"x","cfg":{"a":1}})";
    test_servers::HttpServer server;  // last: stopped before the answer goes
};

TEST_F(RemoteConfigServiceTest, WithoutAnAddressAFetchFailsBeforeItReturns) {
    RemoteConfigService service(settings(false), dataDir);
    auto task = service.fetchAsync(0);
    ASSERT_TRUE(task->isDone());
    EXPECT_TRUE(task->isFaulted());
    bool ranHere = false;
    auto here = std::this_thread::get_id();
    // The task is already done, so continueWith runs the callback on this thread before it
    // returns; that is why a plain bool is enough.
    task->continueWith([&](const FetchTask&) { ranHere = std::this_thread::get_id() == here; });
    EXPECT_TRUE(ranHere);
    ConfigInfo info = service.info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigServiceTest, FetchedValuesApplyOnlyOnceActivatedAndSurviveARestart) {
    delayMs = 50;  // the continuation below is added while the fetch still runs
    {
        RemoteConfigService service(settings(), dataDir);
        // One key the server also sends and one it does not, so the remote value must win for the
        // first and the default must stay for the second.
        service.setDefaults({{"ad_capping_time", "0"}, {"other", "7"}});
        std::atomic<bool> onTaskThread{false};
        auto task = service.fetchAsync(0);
        task->continueWith([&](const FetchTask&) { onTaskThread = service.isTaskThread(); });
        ASSERT_TRUE(waitDone(*task));
        EXPECT_TRUE(task->isCompletedSuccessfully()) << task->error();
        // The task can read as done before its continuation has run, so the flag gets a wait of
        // its own.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!onTaskThread && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        EXPECT_TRUE(onTaskThread);
        EXPECT_EQ(service.info().lastFetchStatus, LastFetchStatus::Success);

        EXPECT_EQ(service.getValue("ad_capping_time").text(), "0");  // not yet active
        EXPECT_TRUE(service.activate());
        // Nothing was fetched since the previous call, so there is nothing new to activate.
        EXPECT_FALSE(service.activate());
        auto capping = service.getValue("ad_capping_time");
        EXPECT_EQ(capping.source(), ValueSource::Remote);
        EXPECT_EQ(capping.toLong(), 30);
        EXPECT_EQ(service.getValue("flag").toBool(), true);
        EXPECT_EQ(service.getValue("name").text(), "x");
        EXPECT_EQ(service.getValue("cfg").text(), R"({"a":1})");
        EXPECT_EQ(service.getValue("other").source(), ValueSource::Default);
        EXPECT_EQ(service.getValue("nothing").source(), ValueSource::Static);
        EXPECT_EQ(service.getValue("nothing").text(), "");
    }
    // The first service is gone and this one has no address, so a remote 30 can come only from the
    // stored copy.
    RemoteConfigService offline(settings(false), dataDir);
    EXPECT_EQ(offline.getValue("ad_capping_time").toLong(), 30);
    EXPECT_EQ(offline.getValue("ad_capping_time").source(), ValueSource::Remote);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "remote_config.json.tmp"));
}

// A refused answer leaves the active values and their stored copy as they were.
TEST_F(RemoteConfigServiceTest, BadAnswersLeaveTheActiveValues) {
    RemoteConfigService service(settings(), dataDir);
    ASSERT_TRUE(waitDone(*service.fetchAsync(0)));
    service.activate();
    const std::string stored = readStored(dataDir / RemoteConfigService::kStoreFile);
    ASSERT_NE(stored.find("ad_capping_time"), std::string::npos);
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each answer has one reason to be refused. The 500 carries a good body, so its status alone
    // decides; the padded one is valid JSON of 262,147 bytes against a cap of 262,144; the deep
    // one is about 200,000 bytes and fits under the cap. The value 1 differs from the active 30,
    // so an answer let through would show.
    const std::pair<int, std::string> answers[] = {
        {500, R"({"ad_capping_time":1})"},
        {200, "{not json"},
        {200, "[1,2]"},
        {200, R"({"ad_capping_time":null})"},
        {200, std::string(kBodyCap + 1, ' ') + "{}"},
        {200, R"({"ad_capping_time":1,"deep":)" + deep + "}"},
    };
    for (const auto& [code, text] : answers) {
        answer(code, text);
        auto task = service.fetchAsync(0);
        ASSERT_TRUE(waitDone(*task));
        EXPECT_TRUE(task->isFaulted()) << text.substr(0, 30);
        // Error rather than Throttled also shows that a failed fetch does not hold back the one
        // that follows it.
        EXPECT_EQ(service.info().lastFetchFailureReason, FetchFailureReason::Error);
        EXPECT_FALSE(service.activate());
        EXPECT_EQ(service.getValue("ad_capping_time").toLong(), 30) << text.substr(0, 30);
        EXPECT_EQ(readStored(dataDir / RemoteConfigService::kStoreFile), stored);
    }
    // The text before the brackets is 28 characters and its object is level 1, so the 1000th '['
    // opens level 1001, at column 28 + 1000 = 1028.
    EXPECT_NE(service.info().lastError.find(
                  "at line 1, column 1028: arrays and objects nested more than 1000 deep"),
              std::string::npos)
        << service.info().lastError;
}

TEST_F(RemoteConfigServiceTest, FetchesCloserThanTheIntervalAreThrottled) {
    auto s = settings();
    s.fetch.minimumFetchIntervalSeconds = 60;
    RemoteConfigService service(s, dataDir);
    auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(waitDone(*service.fetchAsync(0)));
    auto second = service.fetchAsync(0);
    ASSERT_TRUE(second->isDone());
    EXPECT_TRUE(second->isFaulted());
    ConfigInfo info = service.info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The hold starts somewhere between `before` and now, so its end must lie 60 seconds after a
    // moment in that span; a second of slack is left on either side.
    EXPECT_GE(info.throttledEndTime, before + std::chrono::seconds(59));
    EXPECT_LE(info.throttledEndTime, std::chrono::system_clock::now() + std::chrono::seconds(61));
    EXPECT_EQ(hits, 1);
}

TEST_F(RemoteConfigServiceTest, AServerThatSaysTooManyThrottles) {
    answer(429, "{}");
    RemoteConfigService service(settings(), dataDir);
    ASSERT_TRUE(waitDone(*service.fetchAsync(0)));
    EXPECT_EQ(service.info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // The server would now answer well, so a second failure can come only from the hold, and the
    // hit count stays at 1.
    answer(200, "{}");
    EXPECT_TRUE(service.fetchAsync(0)->isFaulted());  // still within the hold
    EXPECT_EQ(hits, 1);
}

TEST_F(RemoteConfigServiceTest, ConcurrentFetchesShareOneRequest) {
    // Keeps the first request open while the second fetch starts and the status is read as
    // Pending.
    delayMs = 100;
    RemoteConfigService service(settings(), dataDir);
    auto a = service.fetchAsync(0);
    auto b = service.fetchAsync(0);
    EXPECT_EQ(service.info().lastFetchStatus, LastFetchStatus::Pending);
    ASSERT_TRUE(waitDone(*a));
    ASSERT_TRUE(waitDone(*b));
    EXPECT_TRUE(a->isCompletedSuccessfully());
    EXPECT_TRUE(b->isCompletedSuccessfully());
    EXPECT_EQ(hits, 1);
}

TEST_F(RemoteConfigServiceTest, AFreshCacheAnswersWithoutTheNetwork) {
    RemoteConfigService service(settings(), dataDir);
    ASSERT_TRUE(waitDone(*service.fetchAsync(0)));
    // The first fetch was never activated and no defaults are set, so the 30 read below shows that
    // this call activated the cached values, without a second request.
    auto cached = service.fetchAndActivateAsync();
    ASSERT_TRUE(cached->isDone());
    EXPECT_TRUE(cached->isCompletedSuccessfully());
    EXPECT_EQ(service.getValue("ad_capping_time").toLong(), 30);
    EXPECT_EQ(hits, 1);
}

TEST_F(RemoteConfigServiceTest, CancelingEndsTheFetchCanceledOnTheTaskThread) {
    // Long enough that the request is still running when cancelFetches() is called.
    delayMs = 300;
    RemoteConfigService service(settings(), dataDir);
    auto task = service.fetchAsync(0);
    std::atomic<bool> onTaskThread{false};
    task->continueWith([&](const FetchTask&) { onTaskThread = service.isTaskThread(); });
    service.cancelFetches();
    ASSERT_TRUE(waitDone(*task));
    EXPECT_TRUE(task->isCanceled());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!onTaskThread && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_TRUE(onTaskThread);
}

TEST_F(RemoteConfigServiceTest, DestroyingWithAFetchRunningDropsItsContinuations) {
    delayMs = 300;
    // The task and the flag live outside the block because both are read after the service is
    // destroyed.
    std::shared_ptr<FetchTask> task;
    std::atomic<bool> ran{false};
    {
        RemoteConfigService service(settings(), dataDir);
        task = service.fetchAsync(0);
        task->continueWith([&](const FetchTask&) { ran = true; });
    }
    EXPECT_TRUE(task->isCanceled());
    // Longer than the server's 300 ms delay, so a continuation set off by the late answer would
    // have run by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_FALSE(ran);
}

TEST_F(RemoteConfigServiceTest, AnUnreadableStoredCopyIsReportedAndIgnored) {
    std::filesystem::create_directories(dataDir);
    // Broken JSON, a time that is no number, a value that is no string, then two times out of
    // range whose values are well formed, so that only the time can be at fault.
    const char* files[] = {
        "{broken",
        R"({"fetchTime":"soon","values":{}})",
        R"({"fetchTime":1,"values":{"a":5}})",
        // Past what the clock can hold (the year 2650), and a number beyond any signed one.
        R"({"fetchTime":21474836480,"values":{"a":"5"}})",
        R"({"fetchTime":18446744073709551615,"values":{"a":"5"}})",
    };
    for (const char* text : files) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the service reads it.
        std::ofstream(dataDir / RemoteConfigService::kStoreFile) << text;
        std::vector<std::string> errors;
        // Added before the service is built, because the stored copy is read during construction,
        // and removed before `errors`, which it captures by reference, goes out of scope.
        auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        RemoteConfigService service(settings(false), dataDir);
        engine::removeLogSink(sink);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_NE(errors[0].find("remote_config.json"), std::string::npos) << errors[0];
        EXPECT_EQ(service.getValue("a").source(), ValueSource::Static);
    }
}

}  // namespace
