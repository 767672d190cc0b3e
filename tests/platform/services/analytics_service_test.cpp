/*
 * Follows analytics calls to the two places they end up, the installed trace and the upload queue,
 * and checks how dependency checks complete. A helper builds a service over an upload with a fixed
 * clock, then parses the queued text back into JSON so tests can compare whole events. The
 * remaining tests cover input the service must survive or refuse, completion through a main-thread
 * queue, and the types parameters keep in JSON.
 */
#include "platform/services/analytics_service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "progress/log_capture.h"
#include "platform/engine/core/main_thread.h"
#include "platform/engine/core/trace.h"
#include "platform/services/event_ids.h"
#include "platform/services/event_upload.h"

namespace fs = std::filesystem;
using services::AnalyticsService;
using services::AnalyticsServiceOptions;
using services::DependencyStatus;
using services::EventUpload;
using Json = nlohmann::json;

namespace {

// A service whose upload keeps its queue in `dataDir` (memory when empty) and sends nothing.
struct ServiceWithQueue {
    explicit ServiceWithQueue(const fs::path& dataDir = {}) {
        services::EventUploadOptions o;
        o.dataDir = dataDir;
        // A fixed clock makes timestamps predictable: 1767000000000 ms is 20451 days and 33600
        // seconds after the epoch, which is 2025-12-29 at 09:20:00 UTC.
        o.clockMs = [] { return std::int64_t{1767000000000}; };
        upload = std::make_shared<EventUpload>(o);
        AnalyticsServiceOptions options;
        // The helper and the service share one upload, so queued() sees exactly what the service
        // has put there.
        options.upload = upload;
        service = std::make_unique<AnalyticsService>(options);
    }
    // Parses the entries anew on each call, so a caller may change the result without touching the
    // queue.
    std::vector<Json> queued() const {
        std::vector<Json> out;
        for (const auto& e : upload->queue().entries()) out.push_back(Json::parse(*e.event));
        return out;
    }
    std::shared_ptr<EventUpload> upload;
    std::unique_ptr<AnalyticsService> service;
};

TEST(AnalyticsService, RecordsGoToTheTraceWithTheirParameters) {
    auto trace = std::make_shared<engine::Trace>();
    engine::installTrace(trace);
    AnalyticsService service;  // no upload: the trace is the only record
    service.logEvent("level_engage_passed", {{"Level_Index", "Level3"}, {"Count", 7}});
    service.setUserProperty("level_reach", "3");
    // The trace is global, so it is taken out before the assertions: a failing ASSERT returns
    // early and would leave it installed for later tests.
    engine::installTrace(nullptr);

    ASSERT_EQ(trace->events().size(), 2u);
    const auto& e = trace->events()[0];
    EXPECT_EQ(e["kind"], "analytics");
    EXPECT_EQ(e["event"], "level_engage_passed");
    EXPECT_EQ(e["params"], nlohmann::ordered_json::parse(R"({"Count":7,"Level_Index":"Level3"})"));
    // JSON numbers compare by value, so 7 equals 7.0 and the check above would not notice an
    // integer turned into a float.
    EXPECT_TRUE(e["params"]["Count"].is_number_integer());
    const auto& u = trace->events()[1];
    EXPECT_EQ(u["kind"], "analytics_user_property");
    EXPECT_EQ(u["name"], "level_reach");
    EXPECT_EQ(u["value"], "3");
}

TEST(AnalyticsService, RecordsBecomeQueuedEventsWithTheirOwnIds) {
    // The largest 64-bit integer has no exact double: a detour through floating point would round
    // it up to 2^63 and fail the comparison below.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    ServiceWithQueue s;
    s.service->logEvent("level_engage", {{"Level_Index", "Level 0"}, {"progress", "Start"}});
    s.service->logEvent("impdau_inter_passed", {{"ImpdauPassed", big}});
    s.service->logEvent("score", "value", 2.5);
    s.service->setUserProperty("days_playing", "1");

    auto got = s.queued();
    ASSERT_EQ(got.size(), 4u);
    for (auto& e : got) {
        // Ids differ from run to run, so their form is checked here and they are then erased,
        // which lets the rest of the event be compared whole.
        EXPECT_TRUE(services::isUuid(e["uuid"].get<std::string>())) << e;
        EXPECT_EQ(e["timestamp"], "2025-12-29T09:20:00.000Z");
        e.erase("uuid");
        e.erase("timestamp");
    }
    // Reads the queue again because the copies in `got` have lost their ids by now.
    EXPECT_NE(s.queued()[0]["uuid"], s.queued()[1]["uuid"]);
    EXPECT_EQ(got[0], Json::parse(R"({"event":"level_engage","properties":{
        "Level_Index":"Level 0","progress":"Start","event_source":"analytics"}})"));
    ASSERT_TRUE(got[1]["properties"]["ImpdauPassed"].is_number_integer());
    EXPECT_EQ(got[1]["properties"]["ImpdauPassed"].get<std::int64_t>(), big);
    EXPECT_TRUE(got[2]["properties"]["value"].is_number_float());
    // A user property travels as an event named "$set", with the property nested one level deeper
    // under the same key.
    EXPECT_EQ(got[3], Json::parse(R"({"event":"$set","properties":{
        "$set":{"days_playing":"1"},"event_source":"analytics"}})"));
}

TEST(AnalyticsService, BrokenTextStillGivesAQueueThatReadsBack) {
    fs::path dir = fs::path(testing::TempDir()) / "analytics_service_broken_text";
    fs::remove_all(dir);
    {
        // The inner scope ends the first service and its upload before the folder is opened again,
        // so the second one can only get the events from disk.
        ServiceWithQueue s(dir);
        s.service->logEvent("e", {{"p", std::string("a\xff\xfe" "b")}});
        // A lone 0xC3 begins a two-byte UTF-8 character that never ends, a different kind of
        // damage from the bytes above, which can never occur.
        s.service->setUserProperty("u", std::string("\xc3"));
    }
    // Starts only now, so the errors counted are those from reading the queue back.
    test_logs::LogCapture log;
    ServiceWithQueue again(dir);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    ASSERT_EQ(again.queued().size(), 2u);
    EXPECT_TRUE(again.queued()[0]["properties"]["p"].is_string());
    fs::remove_all(dir);
}

TEST(AnalyticsService, RecordsWithoutANameAreDroppedWithAnError) {
    test_logs::LogCapture log;
    ServiceWithQueue s;
    // An empty name is refused for events and for user properties alike: one error each, and
    // nothing reaches the queue.
    s.service->logEvent("");
    s.service->setUserProperty("", "x");
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(s.queued().empty());
}

TEST(AnalyticsDependencyCheck, CompletesAtOnceWithoutAQueue) {
    AnalyticsService service;
    std::vector<DependencyStatus> got;
    // With no completion queue set, the callback runs inside this call, so capturing locals by
    // reference and comparing right afterwards is enough.
    service.checkDependencies([&](DependencyStatus s) { got.push_back(s); });
    EXPECT_EQ(got, std::vector<DependencyStatus>{DependencyStatus::Available});
}

TEST(AnalyticsDependencyCheck, CompletesThroughTheQueueNotDuringTheCall) {
    engine::MainThreadQueue queue;
    AnalyticsServiceOptions o;
    o.completions = &queue;
    // A result other than Available shows that the configured value is passed on, not a default.
    o.dependencyResult = DependencyStatus::UnavailableMissing;
    AnalyticsService service(o);
    std::vector<DependencyStatus> got;
    service.checkDependencies([&](DependencyStatus s) { got.push_back(s); });
    // Nothing may arrive before drain(): callers can rely on the callback not running in the
    // middle of their own call.
    EXPECT_TRUE(got.empty());
    queue.drain();
    EXPECT_EQ(got, std::vector<DependencyStatus>{DependencyStatus::UnavailableMissing});
    EXPECT_STREQ(services::dependencyStatusName(got[0]), "UnavailableMissing");
}

TEST(AnalyticsDependencyCheck, IsDroppedWhenTheServiceGoesFirst) {
    engine::MainThreadQueue queue;
    bool called = false;
    {
        // The service ends with its check still pending while the queue lives on. Draining must
        // then skip the callback, which might otherwise reach objects that went away with the
        // service.
        AnalyticsServiceOptions o;
        o.completions = &queue;
        AnalyticsService service(o);
        service.checkDependencies([&](DependencyStatus) { called = true; });
    }
    queue.drain();
    EXPECT_FALSE(called);
}

TEST(AnalyticsParameters, KeepTheirTypesInJson) {
    // "text" is given twice and the later value wins. The shift gives 1099511627776, too large for
    // 32 bits, so a narrowed integer would show.
    std::vector<services::AnalyticsParameter> p{{"text", "x"},
                                                {"int", 3},
                                                {"long", std::int64_t{1} << 40},
                                                {"double", 0.5},
                                                {"text", "later"}};
    Json j = services::parametersToJson(p);
    EXPECT_EQ(j, Json::parse(R"({"text":"later","int":3,"long":1099511627776,"double":0.5})"));
    EXPECT_TRUE(j["int"].is_number_integer());
    EXPECT_TRUE(j["double"].is_number_float());
}

}  // namespace
