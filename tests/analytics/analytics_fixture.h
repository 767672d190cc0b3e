/*
 * Wires the shared service objects into the engine before a test body runs, while the test keeps
 * pointers to the same objects. A test can thus change the date or the network in mid-run and read
 * back what was sent. Analytics events are dropped until `ready()` has been called, whereas
 * attribution events and stored counters work without it. `events()` and `userProperties()` split
 * the recorder's single list by kind.
 */
#pragma once
// A fresh engine (see CoreTest) with stored preferences in memory, a recording
// analytics service and attribution SDK, a fixed calendar and a network that
// is up.

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "analytics/cloud_services_manager.h"
#include "core/core_fixture.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/services/calendar.h"
#include "platform/services/network_reachability.h"

namespace analytics_testing {

using Parameters = std::vector<services::AnalyticsParameter>;
using Record = services::RecordingAnalyticsService::Record;

class AnalyticsTest : public core_testing::CoreTest {
protected:
    // The members below are already built when this body runs, thanks to their default
    // initialisers, so the pointers passed on are not null.
    AnalyticsTest() {
        engine::installPreferences(prefs);
        analytics::install(engine, recorder, attribution);
        engine.setService<services::Calendar>(calendar);
        engine.setService<services::NetworkReachability>(network);
    }
    // The back end passes its dependency check (the recorder answers at once).
    void ready() {
        CloudServicesManager::Instance()->Initialize();
        // On failure ASSERT_TRUE leaves only this function, not the test that called it; it also
        // requires the return type to be void.
        ASSERT_TRUE(CloudServicesManager::Instance()->isLoaded);
    }
    std::vector<Record> events() const {
        std::vector<Record> out;
        // A passed level, for instance, records both an event and a user property, so the size of
        // `records` alone would count two.
        for (const auto& r : recorder->records)
            if (r.kind == Record::Kind::Event) out.push_back(r);
        return out;
    }
    std::vector<std::pair<std::string, std::string>> userProperties() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : recorder->records)
            if (r.kind == Record::Kind::UserProperty) out.emplace_back(r.name, r.value);
        return out;
    }

    std::shared_ptr<engine::Preferences> prefs = std::make_shared<engine::Preferences>();
    std::shared_ptr<services::RecordingAnalyticsService> recorder =
        std::make_shared<services::RecordingAnalyticsService>();
    std::shared_ptr<services::RecordingAttributionService> attribution =
        std::make_shared<services::RecordingAttributionService>();
    // Tests move to another day by assigning `calendar->date`.
    std::shared_ptr<services::FixedCalendar> calendar =
        std::make_shared<services::FixedCalendar>(services::LocalDate{2026, 3, 15});
    // True is online; tests go offline by setting `network->value` to false.
    std::shared_ptr<services::FixedReachability> network =
        std::make_shared<services::FixedReachability>(true);
};

}  // namespace analytics_testing
