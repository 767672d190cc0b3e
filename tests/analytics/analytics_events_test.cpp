/*
 * Sends events, user properties and attribution events through the free functions in `analytics`
 * and checks that they arrive, and that a missing or throwing service never stops the caller. The
 * functions take no engine: `analytics::install` ties the services to one, and the calls made
 * afterwards find them from there. The tests therefore create a local engine, install recording or
 * throwing services and then send. ErrorLog collects the error lines that a swallowed exception
 * leaves behind. The last test drives the engine's pause and quit events and counts the flushes.
 */
#include "analytics/analytics_events.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace {

using services::RecordingAnalyticsService;

// Throws from every call, as a broken back end might.
class ThrowingService final : public services::IAnalyticsService {
public:
    int flushes = 0;
    void checkDependencies(DependencyCallback) override {}
    // Counts instead of throwing, so the same class can serve the pause and quit test.
    void flush() override { ++flushes; }

protected:
    void recordEvent(const std::string&,
                     const std::vector<services::AnalyticsParameter>&) override {
        throw std::runtime_error("back end down");
    }
    // An int is not a std::exception, so it gets past a handler for that type alone. It also
    // carries no text, which is why the expected log line ends at "failed" without a reason.
    void recordUserProperty(const std::string&, const std::string&) override { throw 42; }
};

class ThrowingAttribution final : public services::IAttributionService {
public:
    int flushes = 0;
    void sendEvent(const std::string&, const services::AttributionValues&) override {
        throw std::runtime_error("sdk down");
    }
    void flush() override { ++flushes; }
};

// Collects error lines for as long as it lives and keeps the console quiet meanwhile. The sink
// captures `this`, so the object must stay where it was built. Tests declare it before the engine,
// so it is destroyed after the engine and hears errors from its shutdown too.
struct ErrorLog {
    ErrorLog() {
        engine::setConsoleLogging(false);
        id = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) lines.push_back(text);
        });
    }
    ~ErrorLog() {
        // Has to happen before `lines` is gone, as the sink writes into it.
        engine::removeLogSink(id);
        engine::setConsoleLogging(true);
    }
    engine::LogSinkId id;
    std::vector<std::string> lines;
};

TEST(AnalyticsEvents, NothingIsSentWithoutAServiceOrEngine) {
    // Holds only while no engine with an installed service is alive, so tests must not leave one
    // behind.
    EXPECT_EQ(analytics::service(), nullptr);
    EXPECT_NO_THROW(analytics::logEvent("level_engage", {{"progress", "Start"}}));
    engine::Engine engine;
    // An engine by itself brings no service; one appears only with `install`.
    EXPECT_EQ(analytics::service(), nullptr);
    EXPECT_NO_THROW(analytics::setUserProperty("days_playing", "1"));
}

TEST(AnalyticsEvents, ReachTheInstalledService) {
    engine::Engine engine;
    auto recorder = std::make_shared<RecordingAnalyticsService>();
    analytics::install(engine, recorder);
    analytics::logEvent("level_engage", {{"Level_Index", "Level 0"}, {"progress", "Start"}});
    analytics::setUserProperty("level_reach", "4");

    // Events and user properties share one list in the order of the calls, so the property is
    // record 1.
    ASSERT_EQ(recorder->records.size(), 2u);
    auto events = recorder->events("level_engage");
    ASSERT_EQ(events.size(), 1u);
    // The vectors are compared in order, so the parameters must arrive in the order they were
    // given.
    EXPECT_EQ(events[0].parameters, (std::vector<services::AnalyticsParameter>{
                                        {"Level_Index", "Level 0"}, {"progress", "Start"}}));
    EXPECT_EQ(recorder->records[1].kind, RecordingAnalyticsService::Record::Kind::UserProperty);
    EXPECT_EQ(recorder->records[1].value, "4");
}

TEST(AnalyticsEvents, AFailingServiceIsLoggedAndPlayGoesOn) {
    ErrorLog log;
    engine::Engine engine;
    analytics::install(engine, std::make_shared<ThrowingService>());
    EXPECT_NO_THROW(analytics::logEvent("level_engage_passed", {{"progress", "Complete"}}));
    EXPECT_NO_THROW(analytics::setUserProperty("days_playing", "2"));
    // One line for each failed call: neither failure is silent, and the first does not keep the
    // second from being tried.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "analytics: event level_engage_passed failed: back end down");
    EXPECT_EQ(log.lines[1], "analytics: user property days_playing failed");
}

TEST(AnalyticsEvents, AttributionEventsReachTheInstalledSdk) {
    // Sent with no engine, this event is dropped rather than kept for later: after the
    // installation below only one event is found in `sent`.
    EXPECT_NO_THROW(analytics::sendAttributionEvent("af_inters_api_called"));
    engine::Engine engine;
    auto sdk = std::make_shared<services::RecordingAttributionService>();
    // The attribution SDK is an optional third argument; the tests above install an analytics
    // service alone.
    analytics::install(engine, std::make_shared<RecordingAnalyticsService>(), sdk);
    analytics::sendAttributionEvent("impdau_inter_passed", {{"ImpdauPassed", "1"}});
    ASSERT_EQ(sdk->sent.size(), 1u);
    EXPECT_EQ(sdk->sent[0].name, "impdau_inter_passed");
    EXPECT_EQ(sdk->sent[0].values, (services::AttributionValues{{"ImpdauPassed", "1"}}));
}

TEST(AnalyticsEvents, AFailingAttributionSdkIsLoggedAndPlayGoesOn) {
    ErrorLog log;
    engine::Engine engine;
    analytics::install(engine, std::make_shared<RecordingAnalyticsService>(),
                       std::make_shared<ThrowingAttribution>());
    EXPECT_NO_THROW(analytics::sendAttributionEvent("af_rewarded_ad_completed"));
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "analytics: attribution event af_rewarded_ad_completed failed: sdk down"});
}

TEST(AnalyticsEvents, TheServicesAreFlushedOnPauseAndQuit) {
    // The test keeps its own shared pointers to the services, so it can read their counters after
    // handing them over.
    auto service = std::make_shared<ThrowingService>();
    auto sdk = std::make_shared<ThrowingAttribution>();
    {
        engine::Engine engine;
        analytics::install(engine, service, sdk);
        // False means the game resumes, which must not flush.
        engine.pauseChanged.invoke(false);
        EXPECT_EQ(service->flushes, 0);
        engine.pauseChanged.invoke(true);
        EXPECT_EQ(service->flushes, 1);
        EXPECT_EQ(sdk->flushes, 1);
        // Quitting flushes once more even though the pause has just done so, taking both counters
        // from 1 to 2.
        engine.quit();
        EXPECT_EQ(service->flushes, 2);
        EXPECT_EQ(sdk->flushes, 2);
    }
}

}  // namespace
