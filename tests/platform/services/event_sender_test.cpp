// The sender against a local capture server: the batch format, retries that
// lose nothing, a server that comes back, refusals, drop reports, the flush
// on pause and quit, and the queue file kept small when nothing is sent.

#include "platform/services/event_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capture_server.h"
#include "platform/services/event_ids.h"

namespace fs = std::filesystem;
using services::EventQueue;
using services::EventSender;
using services::EventSenderSettings;
using test_servers::CaptureServer;
using Json = nlohmann::json;

namespace {

// Polls every 5 ms and returns false once the time is up, so the caller's ASSERT names the
// condition that failed. The condition is tested before the clock, so one that already holds
// passes at once.
bool eventually(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Ties one queue, one sender and one capture server together for a test. A test opens the queue
// first, since the sender is built on it, and may append before startSender to play the part of
// events left by an earlier run.
class EventSenderTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("event_sender_") + info->test_suite_name() + "_" + info->name();
        // Names of parameterized tests contain slashes, which would otherwise make nested
        // directories that TearDown removes only in part.
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::path(testing::TempDir()) / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The sender goes first because it works on the queue, and its log callback uses `said`
        // and `said_mutex`. Those are declared after it, so default destruction would end them
        // while the sender still exists.
        sender.reset();
        queue.reset();
        fs::remove_all(dir);
    }

    void openQueue(services::EventQueueLimits limits = {}) {
        std::vector<std::string> problems;
        // The new queue is opened before the assignment destroys the old one, so tests that reopen
        // the file reset `queue` beforehand.
        queue = EventQueue::open(dir / "analytics_queue.jsonl", limits, problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    // Short times keep retries and time-outs within a test's patience. Tests that depend on a
    // longer wait change single fields of the result.
    EventSenderSettings quick(const std::string& url) {
        EventSenderSettings s;
        s.url = url;
        s.projectKey = "phc_test_key";
        s.distinctId = "8d3f6c1e-1111-4222-8333-944445555666";
        s.sendIntervalSeconds = 0.02;
        s.retryMinSeconds = 0.02;
        s.retryMaxSeconds = 0.1;
        s.flushTimeoutSeconds = 0.5;
        s.web.connectTimeoutSeconds = 0.5;
        s.web.totalTimeoutSeconds = 0.5;
        return s;
    }
    void startSender(const EventSenderSettings& s) {
        sender = std::make_unique<EventSender>(
            *queue, s,
            [this](engine::LogLevel level, const std::string& text) {
                // The sender may log while the test thread reads the messages, so both sides take
                // this lock.
                std::lock_guard lock(said_mutex);
                said.emplace_back(level, text);
            },
            [](std::uint64_t dropped) {
                return Json{{"event", "analytics_events_dropped"},
                            {"uuid", services::makeUuid()},
                            {"timestamp", "2026-01-01T00:00:00.000Z"},
                            {"properties", {{"dropped", dropped}}}};
            },
            [] { return std::string("2026-01-01T00:00:01.000Z"); });
    }
    // Queues events numbered from..to-1; returns their uuids.
    std::vector<std::string> append(int from, int to) {
        std::vector<std::string> uuids;
        for (int n = from; n < to; ++n) {
            std::string uuid = services::makeUuid();
            Json e{{"event", "level_engage"},
                   {"uuid", uuid},
                   {"timestamp", "2026-01-01T00:00:00.000Z"},
                   {"properties", {{"n", n}}}};
            std::string error;
            // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
            EXPECT_EQ(queue->append(e, error), EventQueue::AppendResult::Queued) << error;
            // Without a sender the events simply wait in the queue until startSender.
            if (sender) sender->wake();
            uuids.push_back(uuid);
        }
        return uuids;
    }
    // Returns copies made under the lock, so the caller can inspect them while the sender goes on
    // logging.
    std::vector<std::string> errors() {
        std::lock_guard lock(said_mutex);
        std::vector<std::string> out;
        for (auto& [level, text] : said)
            if (level == engine::LogLevel::Error) out.push_back(text);
        return out;
    }
    // Gives an empty set for a body that is not a JSON object. Being a set, it would also hide an
    // event listed twice in one body.
    static std::set<std::string> uuidsOf(const Json& body) {
        std::set<std::string> out;
        if (body.is_object())
            for (const auto& e : body["batch"]) out.insert(e.value("uuid", ""));
        return out;
    }

    fs::path dir;
    CaptureServer server;
    std::unique_ptr<EventQueue> queue;
    std::unique_ptr<EventSender> sender;
    std::mutex said_mutex;
    std::vector<std::pair<engine::LogLevel, std::string>> said;
};

TEST(PostHogBatchBody, PutsTheKeyTheIdAndEachEventInOneBody) {
    // The entry already holds its event as JSON text, and using it twice shows that the entries
    // are joined correctly.
    EventQueue::Entry entry;
    entry.event = std::make_shared<const std::string>(
        R"({"event":"level_engage","uuid":"u-1","timestamp":"t","properties":{"Level_Index":"Level 0"}})");
    // The quote inside the key must be escaped, or the body would not parse. Comparing parsed JSON
    // leaves the order of the keys free.
    std::string body = services::postHogBatchBody("phc_\"key", "id-1", {entry, entry}, "now");
    Json expected = Json::parse(R"({"api_key":"phc_\"key","sent_at":"now","batch":[
        {"distinct_id":"id-1","event":"level_engage","uuid":"u-1","timestamp":"t",
         "properties":{"Level_Index":"Level 0"}},
        {"distinct_id":"id-1","event":"level_engage","uuid":"u-1","timestamp":"t",
         "properties":{"Level_Index":"Level 0"}}]})");
    EXPECT_EQ(Json::parse(body), expected);
}

TEST_F(EventSenderTest, ABatchReachesTheServerAndLeavesTheQueue) {
    openQueue();
    // Queued before the sender starts, so all three are there for the first batch and the front
    // body can be checked in full.
    auto uuids = append(0, 3);
    startSender(quick(server.url()));
    ASSERT_TRUE(server.waitForAccepted(3));
    Json body = server.bodies().front();
    EXPECT_EQ(body["api_key"], "phc_test_key");
    EXPECT_EQ(body["sent_at"], "2026-01-01T00:00:01.000Z");
    ASSERT_EQ(body["batch"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& e = body["batch"][i];
        EXPECT_EQ(e["distinct_id"], "8d3f6c1e-1111-4222-8333-944445555666");
        EXPECT_EQ(e["event"], "level_engage");
        EXPECT_EQ(e["uuid"], uuids[i]);
        EXPECT_EQ(e["properties"]["n"], static_cast<int>(i));
        EXPECT_TRUE(e["timestamp"].is_string());
    }
    EXPECT_EQ(server.contentTypes().front(), "application/json");
    // The server counts a batch before the sender has handled the answer, so the queue may empty a
    // little later.
    ASSERT_TRUE(eventually([&] { return queue->size() == 0; }));
    sender.reset();
    queue.reset();
    // Reopening shows that the removal reached the file and not just memory.
    openQueue();
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_TRUE(errors().empty());
}

struct Fault {
    const char* name;
    // Played for the first two requests, so every case yields at least two failures before a batch
    // gets through. It is not used when `refused` is set.
    CaptureServer::Step step;
    bool refused = false;  // nothing listens for a while instead
};

class EventSenderFaultTest : public EventSenderTest, public testing::WithParamInterface<Fault> {};

TEST_P(EventSenderFaultTest, IsRetriedUntilTheServerTakesEveryEvent) {
    openQueue();
    if (GetParam().refused) {
        server.goDown();
    } else {
        server.script({GetParam().step, GetParam().step});
    }
    // All five are queued before the sender starts, which is why every attempt can be expected to
    // carry the same set.
    auto uuids = append(0, 5);
    startSender(quick(server.url()));
    if (GetParam().refused) {
        ASSERT_TRUE(eventually([&] { return sender->stats().failures >= 2; }));
        server.comeUp();
    }
    ASSERT_TRUE(server.waitForAccepted(5));
    auto accepted = server.accepted();
    EXPECT_EQ(accepted.size(), 5u);
    // Asks whether each event arrived, not how often: after a cut answer the server has the batch,
    // yet the sender sends it again under the same uuids.
    for (const auto& u : uuids) EXPECT_EQ(accepted.count(u), 1u) << u;
    // Every attempt carried the same events under the same ids.
    for (const auto& body : server.bodies()) {
        if (body.is_object()) {
            EXPECT_EQ(uuidsOf(body), std::set<std::string>(uuids.begin(), uuids.end()));
        }
    }
    // A cut answer comes after the server took the batch: wait for the last send.
    ASSERT_TRUE(eventually([&] { return queue->size() == 0; }));
    EXPECT_GE(sender->stats().failures, 2u);
    // Failures that are retried must not be logged as errors; the refusal test below shows the
    // case that is.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The silent case ends through the short time-out from quick(). Statuses 408, 429, 500 and 503
// must all lead to a retry, unlike the 400 tested further down.
INSTANTIATE_TEST_SUITE_P(Cases, EventSenderFaultTest,
                         testing::Values(Fault{"Refused", {}, true},
                                         Fault{"Silent", CaptureServer::silent()},
                                         Fault{"ClosedWithoutAnswer", CaptureServer::close()},
                                         Fault{"Status500", CaptureServer::status(500)},
                                         Fault{"Status503", CaptureServer::status(503)},
                                         Fault{"Status429", CaptureServer::status(429)},
                                         Fault{"Status408", CaptureServer::status(408)},
                                         Fault{"Truncated", CaptureServer::truncate()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventSenderTest, AServerThatComesBackGetsEveryQueuedEventExactlyOnce) {
    openQueue();
    server.goDown();
    auto s = quick(server.url());
    // Thirty events at no more than seven a batch need at least five requests, so the backlog
    // cannot leave in one piece.
    s.batchMaxEvents = 7;
    startSender(s);
    auto uuids = append(0, 12);
    ASSERT_TRUE(eventually([&] { return sender->stats().failures >= 3; }));
    // Added while the server is still down, so the backlog holds both events that were already
    // tried and newer ones.
    auto more = append(12, 30);
    uuids.insert(uuids.end(), more.begin(), more.end());
    server.comeUp();
    ASSERT_TRUE(server.waitForAccepted(30));
    ASSERT_TRUE(eventually([&] { return queue->size() == 0; }));
    auto accepted = server.accepted();
    EXPECT_EQ(accepted.size(), 30u);
    // The map counts deliveries by uuid. No answer is cut here, so each event must arrive once and
    // not merely at least once.
    for (const auto& u : uuids) EXPECT_EQ(accepted[u], 1) << "sent " << accepted[u] << " times: " << u;
    std::set<int> numbers;
    for (const auto& e : server.acceptedEvents()) numbers.insert(e["properties"]["n"].get<int>());
    EXPECT_EQ(numbers.size(), 30u);
    for (const auto& body : server.bodies()) {
        if (body.is_object()) {
            EXPECT_LE(body["batch"].size(), 7u);
        }
    }
}

TEST_F(EventSenderTest, ABatchRefusedAsMalformedIsDroppedWithOneErrorLine) {
    openQueue();
    server.script({CaptureServer::status(400)});
    append(0, 3);
    // Generous time-outs: on a busy machine a quick one could expire before
    // the refusal arrives, and the retry would then be accepted instead.
    auto s = quick(server.url());
    s.web.connectTimeoutSeconds = 10;
    s.web.totalTimeoutSeconds = 10;
    startSender(s);
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(eventually([&] { return queue->size() == 0; }));
    // This local copy hides the fixture's `said`, which must be read under its lock.
    auto said = errors();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "analytics: the server refused a batch of 3 events as malformed (HTTP 400); it is dropped");
    EXPECT_EQ(sender->stats().eventsRefused, 3u);
    // The next events go through as usual.
    append(3, 5);
    // The three refused events were not accepted, so the count starts with these two.
    ASSERT_TRUE(server.waitForAccepted(2));
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(EventSenderTest, DropsOfAFullQueueAreReportedAtTheHeadOfTheNextBatch) {
    services::EventQueueLimits limits;
    limits.maxEvents = 5;
    openQueue(limits);
    // Done before the sender starts, so nothing can leave early and the drops are certain: 0, 1
    // and 2 go, 3 to 7 stay.
    append(0, 8);
    startSender(quick(server.url()));
    ASSERT_TRUE(server.waitForAccepted(6));
    auto events = server.acceptedEvents();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0]["event"], "analytics_events_dropped");
    EXPECT_EQ(events[0]["properties"]["dropped"], 3);
    // The report takes place 0, so event i carries number i + 2: the first is 3 and the last is 7.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(events[i]["properties"]["n"], i + 2);
    ASSERT_TRUE(eventually([&] { return queue->size() == 0; }));
    EXPECT_EQ(queue->pendingDrops(), 0u);
}

TEST_F(EventSenderTest, AFlushSendsAtOnceAndTheLastOneIsBoundedByItsTimeOut) {
    openQueue();
    auto s = quick(server.url());
    // Long enough that the interval cannot trigger a send during the test; what goes out is due to
    // start-up or a flush.
    s.sendIntervalSeconds = 1000;
    append(0, 2);
    startSender(s);
    // What an earlier run left goes out at start-up.
    ASSERT_TRUE(server.waitForAccepted(2));
    append(2, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.acceptedEvents().size(), 2u) << "fewer than a batch wait for the interval";
    sender->flush();  // the game is paused
    ASSERT_TRUE(server.waitForAccepted(4, 2));

    server.script({CaptureServer::silent()});
    append(4, 5);
    sender->flush();  // the game quits
    // Two requests were answered before, so the third is the one the server leaves hanging. The
    // clock starts only after it has arrived.
    ASSERT_TRUE(server.waitForRequests(3));
    auto start = std::chrono::steady_clock::now();
    // Destroying the sender has to give up on the silent server instead of waiting for an answer.
    sender.reset();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The flush's own bound plus room for a busy machine; an unbounded wait
    // on the silent server would never end.
    EXPECT_LT(took, 0.5 + 2.5);
    // Whatever was not delivered waits for the next launch.
    queue.reset();
    openQueue();
    // Event 4 was sent but not confirmed, so it must still be in the file.
    EXPECT_EQ(queue->size(), 1u);
}

TEST_F(EventSenderTest, WithoutAnAddressNothingIsSentAndTheFileStaysSmall) {
    services::EventQueueLimits limits;
    limits.maxEvents = 10;
    openQueue(limits);
    // An empty address turns sending off, but the sender still has to compact the file.
    startSender(quick(""));
    append(0, 5000);
    // One event alone is over 100 bytes of JSON, so 5000 of them without compaction would take
    // more than 500 KB.
    ASSERT_TRUE(eventually([&] { return queue->fileBytes() < 100 * 1024; }))
        << queue->fileBytes() << " bytes";
    EXPECT_GE(sender->stats().compactions, 1u);
    sender->flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Not even the explicit flush above may produce a request.
    EXPECT_EQ(server.requests(), 0u);
    sender.reset();
    queue.reset();
    openQueue(limits);
    EXPECT_EQ(queue->size(), 10u);
    // 5000 appended less the 10 kept. No batch went out to report them, so the whole count is
    // still pending after the reopen.
    EXPECT_EQ(queue->pendingDrops(), 4990u);
}

}  // namespace
