/*
 * Checks the on-disk event queue through its own calls, with a real file in a temporary directory.
 * The tests append numbered events, take a batch with beginBatch and settle it with endBatch, then
 * destroy the queue and open the same file again to see what was kept. Limits, drop counts,
 * compaction and damaged input are tested the same way, by comparing the numbers held before and
 * after a reopen. Messages from opening the file collect in `problems`, which a clean open must
 * leave empty.
 */
#include "platform/services/event_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using services::EventQueue;
using services::EventQueueLimits;
using Json = nlohmann::json;

namespace {

// The number is padded with zeros to the 12 digits of the last uuid group, so 3000 ends in
// 000000003000. An int prints as at most 11 characters, so the subtraction cannot wrap.
Json event(int n) {
    return {{"event", "e"},
            {"uuid", "00000000-0000-4000-8000-" + std::string(12 - std::to_string(n).size(), '0') +
                         std::to_string(n)},
            {"timestamp", "2026-01-01T00:00:00.000Z"},
            {"properties", {{"n", n}}}};
}

// Passed to beginBatch as the maker of drop reports. Its uuid starts with f, so it cannot equal
// one made by event().
Json report(std::uint64_t count) {
    return {{"event", "analytics_events_dropped"},
            {"uuid", "ffffffff-0000-4000-8000-000000000000"},
            {"timestamp", "2026-01-01T00:00:00.000Z"},
            {"properties", {{"dropped", count}}}};
}

class EventQueueTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              ("event_queue_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left, since an old queue file would be loaded as
        // if this test had written it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "analytics_queue.jsonl";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Clearing first means `problems` describes the latest open alone, so a test can check it
    // after each reopen.
    std::unique_ptr<EventQueue> open(EventQueueLimits limits = {}) {
        problems.clear();
        return EventQueue::open(file, limits, problems);
    }
    // A failed ASSERT here returns from this helper, not from the test that called it.
    static void append(EventQueue& q, int from, int to) {
        for (int n = from; n < to; ++n) {
            std::string error;
            ASSERT_EQ(q.append(event(n), error), EventQueue::AppendResult::Queued) << error;
        }
    }
    // The "n" of each held event; -1 for a report, whose count goes to `reported`.
    static std::vector<int> numbers(const EventQueue& q, std::uint64_t* reported = nullptr) {
        std::vector<int> out;
        for (const auto& e : q.entries()) {
            Json j = Json::parse(*e.event);
            if (e.report) {
                out.push_back(-1);
                if (reported) *reported = j["properties"]["dropped"].get<std::uint64_t>();
            } else {
                out.push_back(j["properties"]["n"].get<int>());
            }
        }
        return out;
    }
    std::string text() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test opens the queue on it.
    void writeFile(const std::string& contents) const {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int n = from; n < to; ++n) v.push_back(n);
        return v;
    }

    fs::path dir, file;
    std::vector<std::string> problems;
};

TEST_F(EventQueueTest, OnlyAcceptedEventsLeaveAndTheRestComeBackAfterARestart) {
    {
        auto q = open();
        append(*q, 0, 5);
        std::string error;
        // Takes 0 and 1. With 2, 3 and 4 left, the later failed batch of 2 and 3 must not change
        // the order or the count of 3.
        auto sent = q->beginBatch(2, 1 << 20, nullptr);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_TRUE(q->beginBatch(2, 1 << 20, nullptr).empty()) << "one batch at a time";
        ASSERT_TRUE(q->endBatch(true, error)) << error;
        // A failed send puts its batch back at the head, in order.
        EXPECT_EQ(q->beginBatch(2, 1 << 20, nullptr).size(), 2u);
        // The result of endBatch tells whether the call itself worked, so it is true even when the
        // batch is reported as not delivered.
        ASSERT_TRUE(q->endBatch(false, error));
        EXPECT_EQ(numbers(*q), range(2, 5));
        EXPECT_EQ(q->waiting(), 3u);
    }
    auto q = open();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(numbers(*q), range(2, 5));
    // Events keep their uuid across the restart.
    EXPECT_EQ(Json::parse(*q->entries()[0].event)["uuid"], event(2)["uuid"]);
    // New events never reuse a number an old line may still name.
    append(*q, 5, 6);
    // Five events were numbered before the restart and two have left. Numbering from the three
    // survivors would give a value too low to pass.
    EXPECT_GT(q->entries().back().seq, 5u);
}

TEST_F(EventQueueTest, AFullQueueDropsTheOldestNotBeingSentAndReportsThemFirst) {
    EventQueueLimits limits;
    limits.maxEvents = 4;
    {
        auto q = open(limits);
        append(*q, 0, 4);
        ASSERT_EQ(q->beginBatch(1, 1 << 20, nullptr).size(), 1u);  // 0 is out
        append(*q, 4, 7);                                            // 1, 2, 3 go
        EXPECT_EQ(numbers(*q), (std::vector<int>{0, 4, 5, 6}));
        EXPECT_EQ(q->pendingDrops(), 3u);
        std::string error;
        ASSERT_TRUE(q->endBatch(true, error));
    }
    {
        // The count survives a restart.
        auto q = open(limits);
        EXPECT_EQ(q->pendingDrops(), 3u);
        // Ten are allowed but four come out: the report made from the pending count, then 4, 5 and
        // 6. Making the report moves the count into the queue, so pendingDrops falls to 0.
        auto batch = q->beginBatch(10, 1 << 20, report);
        ASSERT_EQ(batch.size(), 4u);
        EXPECT_TRUE(batch[0].report);
        std::uint64_t reported = 0;
        EXPECT_EQ(numbers(*q, &reported), (std::vector<int>{-1, 4, 5, 6}));
        EXPECT_EQ(reported, 3u);
        EXPECT_EQ(q->pendingDrops(), 0u);
        std::string error;
        ASSERT_TRUE(q->endBatch(false, error));
    }
    // A report not yet delivered is sent again, not made twice.
    auto q = open(limits);
    EXPECT_EQ(q->pendingDrops(), 0u);
    std::uint64_t reported = 0;
    EXPECT_EQ(numbers(*q, &reported), (std::vector<int>{-1, 4, 5, 6}));
    EXPECT_EQ(reported, 3u);
}

TEST_F(EventQueueTest, TheByteLimitDropsTheOldestToo) {
    EventQueueLimits limits;
    // Measures one queued event in a separate queue opened with an empty path, so `file` is not
    // touched. All numbers used here have one digit, so each event takes the same space.
    const std::size_t line = [&] {
        auto q = EventQueue::open({}, {}, problems);
        std::string error;
        q->append(event(0), error);
        return q->bytes();
    }();
    // Room for three and a half events: the fourth append goes over and pushes out the oldest. Six
    // appends therefore leave 3, 4 and 5.
    limits.maxBytes = 3 * line + line / 2;
    auto q = open(limits);
    append(*q, 0, 6);
    EXPECT_EQ(numbers(*q), range(3, 6));
    EXPECT_EQ(q->droppedTotal(), 3u);
}

TEST_F(EventQueueTest, EventsThatCannotBeQueuedAreRefused) {
    auto q = open();
    std::string error;
    Json big = event(1);
    // The text alone is as long as the limit, so the rest of the event is sure to take it over.
    big["properties"]["text"] = std::string(EventQueue::kMaxEventBytes, 'x');
    EXPECT_EQ(q->append(big, error), EventQueue::AppendResult::Refused);
    EXPECT_NE(error.find("above the limit"), std::string::npos) << error;
    Json noUuid = event(2);
    noUuid.erase("uuid");
    EXPECT_EQ(q->append(noUuid, error), EventQueue::AppendResult::Refused);
    EXPECT_NE(error.find("\"uuid\""), std::string::npos) << error;
    EXPECT_EQ(q->append(Json::array(), error), EventQueue::AppendResult::Refused);
    EXPECT_EQ(q->size(), 0u);
}

TEST_F(EventQueueTest, CompactionShrinksTheFileAndKeepsLinesWrittenMeanwhile) {
    auto q = open();
    append(*q, 0, 3000);
    std::string error;
    while (q->waiting() > 10) {
        // Stops at exactly ten waiting: 2990 events leave in 29 batches of 100 and a last one of
        // 90.
        q->beginBatch(std::min<std::size_t>(100, q->waiting() - 10), 1 << 20, nullptr);
        ASSERT_TRUE(q->endBatch(true, error));
    }
    ASSERT_TRUE(q->wantsCompaction());
    const auto before = fs::file_size(file);
    // Appends race the rewrite; none may be lost.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int n = 3000; n < 3500; ++n) {
            std::string e;
            // The result is ignored on this thread; a lost event shows up in the count of 510
            // below, which is 10 kept plus 500 written here.
            q->append(event(n), e);
        }
        done = true;
    });
    // The body runs before the flag is read, so the file is compacted at least once even if the
    // writer finishes first.
    do {
        ASSERT_TRUE(q->compact(error)) << error;
    } while (!done);
    writer.join();
    EXPECT_LT(fs::file_size(file), before);
    EXPECT_EQ(fs::file_size(file), q->fileBytes());
    // Taken from memory, then compared with what the file yields after the queue is closed and
    // opened again.
    std::vector<int> expected = numbers(*q);
    EXPECT_EQ(expected.size(), 510u);
    q.reset();
    auto reopened = open();
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(numbers(*reopened), expected);
}

TEST_F(EventQueueTest, ALineCutShortByAKillIsLeftOutQuietly) {
    {
        auto q = open();
        append(*q, 0, 3);
    }
    std::string whole = text();
    // The added text has no newline, as when a write stops halfway.
    writeFile(whole + R"({"seq":99,"event":{"event":"e","uu)");
    {
        auto q = open();
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_EQ(numbers(*q), range(0, 3));
        append(*q, 3, 4);  // must not join the cut line
    }
    auto q = open();
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(numbers(*q), range(0, 4));
}

TEST_F(EventQueueTest, LimitsLoweredSinceTheLastRunDropTheOldest) {
    {
        auto q = open();
        append(*q, 0, 10);
    }
    EventQueueLimits limits;
    limits.maxEvents = 4;
    {
        auto q = open(limits);
        EXPECT_EQ(numbers(*q), range(6, 10));
        EXPECT_EQ(q->pendingDrops(), 6u);
    }
    // The same six drops must be read back, not counted again or forgotten.
    auto q = open(limits);
    EXPECT_EQ(numbers(*q), range(6, 10));
    EXPECT_EQ(q->pendingDrops(), 6u);
}

struct BadLine {
    const char* name;
    std::string line;
    const char* field;  // what the problem must name
};

class EventQueueBadLineTest : public EventQueueTest, public testing::WithParamInterface<BadLine> {};

// The bad line is the third in the file, after the header and one good event. The good events use
// seq 1 and 5, which leaves 3 free for the cases, and both must survive.
TEST_P(EventQueueBadLineTest, IsSkippedWithTheFileTheLineAndTheField) {
    const std::string good1 = R"({"seq":1,"event":)" + event(1).dump() + "}";
    const std::string good2 = R"({"seq":5,"event":)" + event(2).dump() + "}";
    writeFile("{\"format\":1,\"pendingDrops\":0}\n" + good1 + "\n" + GetParam().line + "\n" + good2 + "\n");
    auto q = open();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(file.string() + ": line 3: "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().field), std::string::npos) << problems[0];
    EXPECT_EQ(numbers(*q), (std::vector<int>{1, 2}));
    // Compaction rewrites the file without the bad line, so the next open has nothing to report.
    EXPECT_TRUE(q->wantsCompaction());
    std::string error;
    ASSERT_TRUE(q->compact(error)) << error;
    auto again = open();
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(numbers(*again), (std::vector<int>{1, 2}));
}

// Each case must be reported for its own reason: the 120000 brackets for depth, the flat line of
// over 200000 characters for length. The last argument names the tests after the cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventQueueBadLineTest,
    testing::Values(
        BadLine{"NotJson", "{\"seq\":3,", "not JSON"},
        BadLine{"NestedBeyondSense", std::string(60000, '[') + std::string(60000, ']'), "nested deeper"},
        BadLine{"NestedInsideAnEvent",
                R"({"seq":3,"event":{"event":"e","properties":)" + std::string(5000, '{') + "}", "nested deeper"},
        BadLine{"NotAnObject", "[1,2]", "not a JSON object"},
        BadLine{"SeqIsText", R"({"seq":"3","event":{}})", "\"seq\""},
        BadLine{"SeqNotRising", R"({"seq":1,"event":)" + event(9).dump() + "}", "\"seq\""},
        BadLine{"NoUuid", R"({"seq":3,"event":{"event":"e","timestamp":"t","properties":{}}})",
                "\"event\".\"uuid\""},
        BadLine{"PropertiesNotAnObject",
                R"({"seq":3,"event":{"event":"e","uuid":"u","timestamp":"t","properties":3}})",
                "\"event\".\"properties\""},
        BadLine{"AckNotAList", R"({"ack":5})", "\"ack\""},
        BadLine{"DropOfText", R"({"drop":["x"],"pendingDrops":1})", "\"drop\""},
        BadLine{"PendingNegative", R"({"drop":[],"pendingDrops":-1})", "\"pendingDrops\""},
        BadLine{"NoKind", R"({"hello":1})", "\"seq\", \"ack\" or \"drop\""},
        BadLine{"TooLong", R"({"seq":3,"x":")" + std::string(200000, 'x') + "\"}", "longer than"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadFile {
    const char* name;
    std::string contents;
    const char* why;
};

class EventQueueBadFileTest : public EventQueueTest, public testing::WithParamInterface<BadFile> {};

TEST_P(EventQueueBadFileTest, IsSetAsideAndTheQueueStartsEmpty) {
    writeFile(GetParam().contents);
    {
        auto q = open();
        ASSERT_EQ(problems.size(), 1u);
        // rfind with position 0 matches only at the start, so the message must begin with the
        // path.
        EXPECT_EQ(problems[0].rfind(file.string() + ": ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(GetParam().why), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("set aside"), std::string::npos) << problems[0];
        EXPECT_EQ(q->size(), 0u);
        // The queue must be usable at once after the old file is set aside, and the reopen below
        // must find a valid new file.
        append(*q, 0, 2);
    }
    EXPECT_TRUE(fs::exists(dir / "analytics_queue.jsonl.corrupt"));
    auto q = open();
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(numbers(*q), range(0, 2));
}

// All four fail on the header line, so no event after it could be relied on.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventQueueBadFileTest,
    testing::Values(BadFile{"NotJson", "hello\n", "line 1 is not a JSON object"},
                    BadFile{"NewerFormat", "{\"format\":2,\"pendingDrops\":0}\n", "\"format\" is not 1"},
                    BadFile{"NoCount", "{\"format\":1}\n", "\"pendingDrops\""},
                    BadFile{"DeepHeader", std::string(50000, '{') + "\n", "not a queue header"}),
    [](const auto& info) { return std::string(info.param.name); });

// In the fifth case the escaped quote does not end the string, so its brackets are not counted. In
// the sixth the backslash is itself escaped, the string ends, and the inner list makes the depth
// 2.
TEST(JsonNestingDepth, CountsBracketsOutsideStringsOnly) {
    const std::pair<const char*, int> cases[] = {
        {"1", 0},
        {"{}", 1},
        {R"({"a":[{"b":[]}]})", 4},
        {R"({"a":"[[[{{{"})", 1},
        {R"({"a":"\"[[["})", 1},
        {R"(["\\",[]])", 2},
    };
    for (const auto& [text, depth] : cases) EXPECT_EQ(services::jsonNestingDepth(text, 64), depth) << text;
    // Counting stops one past the given limit, so a million brackets with limit 16 give 17.
    EXPECT_EQ(services::jsonNestingDepth(std::string(1000000, '['), 16), 17);
}

}  // namespace
