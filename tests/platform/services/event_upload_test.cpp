/*
 * Runs EventUpload against a directory named after the running test, with the clock and the
 * distinct id pinned so that written and sent rows can be compared exactly. Results are read back
 * from the local record file, from the events a capture server accepted, or from the Error log
 * lines that the fixture collects. An upload often lives in a block of its own, so that it is
 * destroyed before its file is read or before a second upload opens the same directory.
 */
#include "platform/services/event_upload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture_server.h"
#include "platform/engine/core/log.h"
#include "platform/services/event_ids.h"

namespace fs = std::filesystem;
using services::EventUpload;
using services::EventUploadOptions;
using Json = nlohmann::json;

namespace {

class EventUploadTest : public testing::Test {
protected:
    // The directory is cleared but not created, so a test that plants a file has to create it
    // first.
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              ("event_upload_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        engine::setConsoleLogging(false);
        // The sink captures this, so TearDown has to remove it before the fixture and its errors
        // vector go away.
        sink = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        engine::removeLogSink(sink);
        engine::setConsoleLogging(true);
        fs::remove_all(dir);
    }
    EventUploadOptions options() {
        EventUploadOptions o;
        o.dataDir = dir;
        o.distinctId = "install";
        // This instant is 2025-12-29T09:20:00.000Z, the timestamp expected of the sent drop
        // report.
        o.clockMs = [] { return std::int64_t{1767000000000}; };
        o.settings.sendIntervalSeconds = 0.01;
        o.settings.projectKey = "key";
        o.diagnostics = [](engine::LogLevel, const std::string&) {};
        return o;
    }
    fs::path dir;
    engine::LogSinkId sink = 0;
    std::vector<std::string> errors;
};

TEST_F(EventUploadTest, TheLocalRecordIsKeptOnlyWhenAskedFor) {
    {
        EventUpload upload(options());
        upload.recordEvent("analytics", "level_engage", {{"progress", "Start"}});
        EXPECT_EQ(upload.record(), nullptr);
    }
    EXPECT_FALSE(fs::exists(dir / "analytics_events.jsonl"));
    auto o = options();
    o.settings.debugRecord = true;
    {
        EventUpload upload(o);
        upload.recordEvent("analytics", "level_engage", {{"progress", "Start"}});
        upload.recordUserProperty("analytics", "days_playing", "2");
        upload.recordEvent("attribution", "impdau_inter_passed", {{"ImpdauPassed", "3"}});
    }
    std::ifstream in(dir / "analytics_events.jsonl");
    std::vector<Json> got;
    for (std::string text; std::getline(in, text);) got.push_back(Json::parse(text));
    // Rows keep call order. The first argument picks the shape: "analytics" gives "params", while
    // "attribution" becomes the row type and gives "values".
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], Json::parse(R"({"time_ms":1767000000000,"type":"event","event":"level_engage",
                                      "params":{"progress":"Start"}})"));
    EXPECT_EQ(got[1], Json::parse(R"({"time_ms":1767000000000,"type":"user_property",
                                      "name":"days_playing","value":"2"})"));
    EXPECT_EQ(got[2], Json::parse(R"({"time_ms":1767000000000,"type":"attribution",
                                      "event":"impdau_inter_passed","values":{"ImpdauPassed":"3"}})"));
}

TEST_F(EventUploadTest, DropsWhileOfflineAreReportedWhenTheServerIsThere) {
    auto o = options();
    // With room for two, events 0 to 3 leave 2 and 3 in the queue and count two drops. The server
    // should therefore accept three events: the drop report and the two survivors.
    o.settings.queue.maxEvents = 2;
    {
        EventUpload offline(o);  // no address: nothing leaves
        for (int n = 0; n < 4; ++n) offline.recordEvent("analytics", "e", {{"n", n}});
    }
    test_servers::CaptureServer server;
    o.settings.url = server.url();
    // It shares the data directory with the destroyed upload, which is how the queued events and
    // the drop count reach it.
    EventUpload online(o);
    ASSERT_TRUE(server.waitForAccepted(3));
    auto events = server.acceptedEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["event"], "analytics_events_dropped");
    EXPECT_EQ(events[0]["properties"], Json::parse(R"({"dropped":2,"event_source":"queue"})"));
    EXPECT_TRUE(services::isUuid(events[0]["uuid"].get<std::string>()));
    EXPECT_EQ(events[0]["timestamp"], "2025-12-29T09:20:00.000Z");
    EXPECT_EQ(events[0]["distinct_id"], "install");
    EXPECT_EQ(events[1]["properties"]["n"], 2);
    EXPECT_EQ(events[2]["properties"]["n"], 3);
}

TEST_F(EventUploadTest, AQueueFileLeftBrokenIsReportedByNameAndPlayGoesOn) {
    fs::create_directories(dir);
    std::ofstream(dir / "analytics_queue.jsonl") << "{\"format\":1,\"pendingDrops\":0}\n{\"seq\":\n";
    EventUpload upload(options());
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 is a prefix test, so the parser's own wording may follow freely.
    EXPECT_EQ(errors[0].rfind("analytics: " + (dir / "analytics_queue.jsonl").string() + ": line 2: not JSON", 0),
              0u)
        << errors[0];
    upload.recordEvent("analytics", "e", {});
    // A size of 1 shows that the new event was queued and the broken row was not counted.
    EXPECT_EQ(upload.queue().size(), 1u);
}

}  // namespace
