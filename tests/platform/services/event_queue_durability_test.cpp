// A game killed with SIGKILL at random moments while it queues events and
// sends them must never lose an event it had queued, and never send one event
// under two ids: after every kill, each queued event is still in the queue or
// already on the server, and in the end the server has each exactly once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capture_server.h"
#include "platform/services/event_ids.h"
#include "platform/services/event_queue.h"
#include "platform/services/event_sender.h"

namespace fs = std::filesystem;
using services::EventQueue;
using services::EventSender;
using Json = nlohmann::json;

namespace {

services::EventSenderSettings sending(const std::string& url) {
    services::EventSenderSettings s;
    s.url = url;
    s.projectKey = "key";
    s.distinctId = "install";
    s.batchMaxEvents = 20;
    s.sendIntervalSeconds = 0;
    s.retryMinSeconds = 0.005;
    s.retryMaxSeconds = 0.02;
    s.web.connectTimeoutSeconds = 1;
    s.web.totalTimeoutSeconds = 1;
    return s;
}

std::unique_ptr<EventSender> startSender(EventQueue& queue, const std::string& url) {
    return std::make_unique<EventSender>(
        queue, sending(url), [](engine::LogLevel, const std::string&) {},
        [](std::uint64_t dropped) {
            return Json{{"event", "analytics_events_dropped"},
                        {"uuid", services::makeUuid()},
                        {"timestamp", "t"},
                        {"properties", {{"dropped", dropped}}}};
        },
        [] { return std::string("t"); });
}

// The child: queues events numbered from `first` while its sender posts them,
// reporting each number on `out` once append() has returned. Never returns.
[[noreturn]] void queueForever(const fs::path& file, const std::string& url, int first, int out) {
    std::vector<std::string> problems;
    auto queue = EventQueue::open(file, {}, problems);
    if (!problems.empty()) _exit(3);
    auto sender = startSender(*queue, url);
    // Open and sending: the parent's clock starts now.
    const int ready = -1;
    if (::write(out, &ready, sizeof ready) != static_cast<ssize_t>(sizeof ready)) _exit(5);
    // Bounded so that a lost parent cannot leave it running.
    for (int n = first; n < first + 200000; ++n) {
        Json e{{"event", "tick"},
               {"uuid", services::makeUuid()},
               {"timestamp", "t"},
               {"properties", {{"n", n}}}};
        std::string error;
        if (queue->append(e, error) != EventQueue::AppendResult::Queued) _exit(4);
        sender->wake();
        if (::write(out, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    _exit(0);
}

class EventQueueDurabilityTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("event_queue_durability_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(EventQueueDurabilityTest, KilledWhileSendingLosesNothingItQueued) {
    const fs::path file = dir / "analytics_queue.jsonl";
    test_servers::CaptureServer server;
    // Now and then the server takes a batch but its answer is cut: the batch
    // comes again, under the same ids.
    std::vector<test_servers::CaptureServer::Step> steps;
    for (int i = 0; i < 4000; ++i)
        steps.push_back(i % 7 == 3 ? test_servers::CaptureServer::truncate()
                                   : test_servers::CaptureServer::accept());
    server.script(steps);

    std::mt19937 rng(20260101);
    std::uniform_real_distribution<double> logDelay(std::log(0.2e-3), std::log(30e-3));
    std::set<int> reported;
    int next = 0;
    constexpr int kRounds = 80;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            queueForever(file, server.url(), next, fds[1]);
        }
        ::close(fds[1]);
        // The delay runs from when the child has opened its queue, so that a
        // slow machine still kills it among appends and sends.
        int first = 0;
        ssize_t got;
        while ((got = ::read(fds[0], &first, sizeof first)) < 0 && errno == EINTR) {
        }
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof first)) << "round " << round;
        ASSERT_EQ(first, -1);
        std::this_thread::sleep_for(std::chrono::duration<double>(std::exp(logDelay(rng))));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child stopped by itself, status " << status;

        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            ASSERT_GT(n, 0);
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        for (std::size_t at = 0; at + sizeof(int) <= bytes.size(); at += sizeof(int)) {
            int v;
            std::memcpy(&v, bytes.data() + at, sizeof v);
            reported.insert(v);
            next = std::max(next, v + 1);
        }
        // The child may have queued one more than it told: skip its number.
        ++next;

        // What the next launch finds, with what the server already has.
        std::vector<std::string> problems;
        auto queue = EventQueue::open(file, {}, problems);
        ASSERT_TRUE(problems.empty()) << "round " << round << ": " << problems.front();
        std::map<int, std::string> held;
        for (const auto& e : queue->entries()) {
            Json j = Json::parse(*e.event);
            held[j["properties"]["n"].get<int>()] = j["uuid"];
        }
        std::map<int, std::string> onServer;
        for (const auto& e : server.acceptedEvents()) {
            int n = e["properties"]["n"].get<int>();
            ASSERT_EQ(onServer.count(n), 0u) << "round " << round << ": " << n << " went out under two ids";
            onServer[n] = e["uuid"];
        }
        for (int n : reported) {
            bool kept = held.count(n) > 0;
            bool sent = onServer.count(n) > 0;
            ASSERT_TRUE(kept || sent) << "round " << round << ": event " << n << " was lost";
            if (kept && sent) {
                ASSERT_EQ(held[n], onServer[n]) << "round " << round << ": " << n;
            }
        }
    }
    ASSERT_GT(reported.size(), 100u);
    // The kills must have landed among sends, not only before the first one.
    EXPECT_GT(server.requests(), static_cast<std::size_t>(kRounds / 4));

    // The next launch delivers the rest: the server ends with each event once.
    std::vector<std::string> problems;
    auto queue = EventQueue::open(file, {}, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    auto sender = startSender(*queue, server.url());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (queue->size() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(queue->size(), 0u);
    sender.reset();
    std::map<int, int> times;
    for (const auto& e : server.acceptedEvents()) ++times[e["properties"]["n"].get<int>()];
    for (int n : reported) EXPECT_EQ(times[n], 1) << "event " << n;
}

}  // namespace
