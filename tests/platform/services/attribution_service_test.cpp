/*
 * Checks that an attribution event reaches both the installed trace and the upload queue it is
 * given, and that a nameless event is dropped with an exact error message. The queue lives in
 * memory, so nothing is left on disk.
 */
#include "platform/services/attribution_service.h"

#include <gtest/gtest.h>

#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/services/event_upload.h"

using Json = nlohmann::json;

namespace {

TEST(AttributionService, EventsGoToTheTraceAndTheSharedQueue) {
    services::EventUploadOptions o;  // memory only, nothing sent
    auto upload = std::make_shared<services::EventUpload>(o);
    services::AttributionService service(upload);
    auto trace = std::make_shared<engine::Trace>();
    engine::installTrace(trace);
    service.sendEvent("impdau_inter_passed", {{"ImpdauPassed", "3"}});
    service.sendEvent("af_inters_api_called", {});
    // Uninstalled before the assertions, because a failing ASSERT returns at once and would leave
    // the global trace in place.
    engine::installTrace(nullptr);

    ASSERT_EQ(trace->events().size(), 2u);
    EXPECT_EQ(trace->events()[0]["kind"], "attribution");
    EXPECT_EQ(trace->events()[0]["event"], "impdau_inter_passed");
    EXPECT_EQ(trace->events()[0]["values"], nlohmann::ordered_json::parse(R"({"ImpdauPassed":"3"})"));
    // No values must still give an empty object, not null.
    EXPECT_EQ(trace->events()[1]["values"], nlohmann::ordered_json::object());

    auto queued = upload->queue().entries();
    ASSERT_EQ(queued.size(), 2u);
    Json first = Json::parse(*queued[0].event);
    EXPECT_EQ(first["event"], "impdau_inter_passed");
    // The added "event_source" tells these events from analytics ones in a shared queue.
    EXPECT_EQ(first["properties"], Json::parse(R"({"ImpdauPassed":"3","event_source":"attribution"})"));
}

TEST(AttributionService, AnEventWithoutANameIsDroppedWithAnError) {
    engine::setConsoleLogging(false);
    std::vector<std::string> errors;
    // Keeps only errors. The sink holds `errors` by reference, so it must be removed before that
    // vector goes out of scope.
    auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) errors.push_back(text);
    });
    services::AttributionService service;
    service.sendEvent("", {{"a", "b"}});
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    EXPECT_EQ(errors, std::vector<std::string>{"attribution: an event without a name was dropped"});
}

}  // namespace
