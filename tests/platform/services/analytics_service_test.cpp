#include "platform/services/analytics_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/core/main_thread.h"
#include "platform/engine/core/trace.h"

namespace fs = std::filesystem;
using services::AnalyticsService;
using services::AnalyticsServiceOptions;
using services::DependencyStatus;
using Json = nlohmann::json;

namespace {

struct LogCapture {
    LogCapture() {
        engine::setConsoleLogging(false);
        id = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
    }
    ~LogCapture() {
        engine::removeLogSink(id);
        engine::setConsoleLogging(true);
    }
    engine::LogSinkId id;
    std::vector<std::string> errors;
};

class AnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() / ("analytics_test_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    AnalyticsServiceOptions options() {
        AnalyticsServiceOptions o;
        o.dataDir = dir;
        o.clockMs = [] { return std::int64_t{1767000000000}; };
        return o;
    }
    std::vector<Json> lines(const fs::path& file) {
        std::vector<Json> out;
        std::ifstream in(file);
        std::string text;
        while (std::getline(in, text)) out.push_back(Json::parse(text));  // throws on a bad line
        return out;
    }

    fs::path dir;
};

TEST_F(AnalyticsServiceTest, WritesOneTypedJsonLinePerRecord) {
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    {
        AnalyticsService service(options());
        service.logEvent("level_engage", {{"Level_Index", "Level 0"}, {"progress", "Start"}});
        service.logEvent("impdau_inter_passed", {{"ImpdauPassed", big}});
        service.logEvent("score", "value", 2.5);
        service.logEvent("ad_click_banner");
        service.setUserProperty("days_playing", "1");
        EXPECT_TRUE(service.writing());
    }
    auto got = lines(dir / "analytics_events.jsonl");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], Json::parse(R"({"time_ms":1767000000000,"type":"event","event":"level_engage",
                                      "params":{"Level_Index":"Level 0","progress":"Start"}})"));
    ASSERT_TRUE(got[1]["params"]["ImpdauPassed"].is_number_integer());
    EXPECT_EQ(got[1]["params"]["ImpdauPassed"].get<std::int64_t>(), big);
    ASSERT_TRUE(got[2]["params"]["value"].is_number_float());
    EXPECT_DOUBLE_EQ(got[2]["params"]["value"].get<double>(), 2.5);
    EXPECT_EQ(got[3]["params"], Json::object());
    EXPECT_EQ(got[4], Json::parse(R"({"time_ms":1767000000000,"type":"user_property",
                                      "name":"days_playing","value":"1"})"));
}

TEST_F(AnalyticsServiceTest, AppendsToTheRecordsOfEarlierRuns) {
    { AnalyticsService(options()).logEvent("first"); }
    { AnalyticsService(options()).logEvent("second"); }
    auto got = lines(dir / "analytics_events.jsonl");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["event"], "first");
    EXPECT_EQ(got[1]["event"], "second");
}

TEST_F(AnalyticsServiceTest, BrokenTextStillGivesAValidLine) {
    AnalyticsService service(options());
    service.logEvent("e", {{"p", std::string("a\xff\xfe"
                                             "b")}});
    service.setUserProperty("u", std::string("\xc3"));
    auto got = lines(service.file());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0]["params"]["p"].is_string());
}

TEST_F(AnalyticsServiceTest, RecordsGoToTheTraceWithTheirParameters) {
    auto trace = std::make_shared<engine::Trace>();
    engine::installTrace(trace);
    AnalyticsServiceOptions o;  // no folder: the trace is the only record
    AnalyticsService service(o);
    service.logEvent("level_engage_passed", {{"Level_Index", "Level3"}, {"Count", 7}});
    service.setUserProperty("level_reach", "3");
    engine::installTrace(nullptr);

    ASSERT_EQ(trace->events().size(), 2u);
    const auto& e = trace->events()[0];
    EXPECT_EQ(e["kind"], "analytics");
    EXPECT_EQ(e["event"], "level_engage_passed");
    EXPECT_EQ(e["params"], nlohmann::ordered_json::parse(R"({"Count":7,"Level_Index":"Level3"})"));
    EXPECT_TRUE(e["params"]["Count"].is_number_integer());
    const auto& u = trace->events()[1];
    EXPECT_EQ(u["kind"], "analytics_user_property");
    EXPECT_EQ(u["name"], "level_reach");
    EXPECT_EQ(u["value"], "3");
    EXPECT_TRUE(service.file().empty());
}

TEST_F(AnalyticsServiceTest, EventsWithoutANameAreDroppedWithAnError) {
    LogCapture log;
    AnalyticsService service(options());
    service.logEvent("");
    service.setUserProperty("", "x");
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(lines(service.file()).empty());
}

struct WriteFailure {
    const char* name;
    // Prepares `dir` and returns the options that make writing fail.
    std::function<AnalyticsServiceOptions(const fs::path& dir)> setUp;
};

class AnalyticsWriteFailureTest : public AnalyticsServiceTest,
                                  public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(AnalyticsWriteFailureTest, IsLoggedOnceAndTheGameGoesOn) {
    AnalyticsServiceOptions o = GetParam().setUp(dir);
    if (o.dataDir.empty()) GTEST_SKIP() << "no such device here";
    auto trace = std::make_shared<engine::Trace>();
    engine::installTrace(trace);
    LogCapture log;
    {
        AnalyticsService service(o);
        EXPECT_NO_THROW({
            service.logEvent("a", {{"n", 1}});
            service.logEvent("b");
            service.setUserProperty("c", "d");
            service.flush();
        });
        EXPECT_FALSE(service.writing());
    }
    engine::installTrace(nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("analytics: cannot"), std::string::npos) << log.errors[0];
    EXPECT_EQ(trace->events().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsWriteFailureTest,
                         ::testing::Values(WriteFailure{"FolderBlockedByAFile",
                                                        [](const fs::path& dir) {
                                                            std::ofstream(dir / "blocker") << "x";
                                                            AnalyticsServiceOptions o;
                                                            o.dataDir = dir / "blocker" / "data";
                                                            return o;
                                                        }},
                                           WriteFailure{"FileIsAFolder",
                                                        [](const fs::path& dir) {
                                                            fs::create_directories(
                                                                dir / "analytics_events.jsonl");
                                                            AnalyticsServiceOptions o;
                                                            o.dataDir = dir;
                                                            return o;
                                                        }},
                                           WriteFailure{"DiskFull",
                                                        [](const fs::path&) {
                                                            AnalyticsServiceOptions o;
                                                            if (fs::exists("/dev/full")) {
                                                                o.dataDir = "/dev";
                                                                o.fileName = "full";
                                                            }
                                                            return o;
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsServiceTest, WritingResumesWhenTheFileCanBeOpenedAgain) {
    fs::create_directories(dir / "analytics_events.jsonl");
    LogCapture log;
    AnalyticsService service(options());
    service.logEvent("lost");
    fs::remove_all(dir / "analytics_events.jsonl");
    service.logEvent("kept");
    EXPECT_TRUE(service.writing());
    auto got = lines(service.file());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["event"], "kept");
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(AnalyticsDependencyCheck, CompletesAtOnceWithoutAQueue) {
    AnalyticsService service;
    std::vector<DependencyStatus> got;
    service.checkDependencies([&](DependencyStatus s) { got.push_back(s); });
    EXPECT_EQ(got, std::vector<DependencyStatus>{DependencyStatus::Available});
}

TEST(AnalyticsDependencyCheck, CompletesThroughTheQueueNotDuringTheCall) {
    engine::MainThreadQueue queue;
    AnalyticsServiceOptions o;
    o.completions = &queue;
    o.dependencyResult = DependencyStatus::UnavailableMissing;
    AnalyticsService service(o);
    std::vector<DependencyStatus> got;
    service.checkDependencies([&](DependencyStatus s) { got.push_back(s); });
    EXPECT_TRUE(got.empty());
    queue.drain();
    EXPECT_EQ(got, std::vector<DependencyStatus>{DependencyStatus::UnavailableMissing});
    EXPECT_STREQ(services::dependencyStatusName(got[0]), "UnavailableMissing");
}

TEST(AnalyticsDependencyCheck, IsDroppedWhenTheServiceGoesFirst) {
    engine::MainThreadQueue queue;
    bool called = false;
    {
        AnalyticsServiceOptions o;
        o.completions = &queue;
        AnalyticsService service(o);
        service.checkDependencies([&](DependencyStatus) { called = true; });
    }
    queue.drain();
    EXPECT_FALSE(called);
}

TEST(AnalyticsParameters, KeepTheirTypesInJson) {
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
