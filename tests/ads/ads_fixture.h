/*
 * Builds and tears down the surroundings of one ads test. The constructor installs the services in
 * the order they depend on each other, and the destructor takes back what is process-wide: log
 * sink, preferences, trace and service factory. In between, a test moves time by ticking the
 * engine and reads results from the recorder, the trace and the captured logs.
 */
#pragma once
// A fresh engine on the 60 fps fixed-step clock for the ads, with the console
// quiet and every log line captured: stored preferences in memory, the trace,
// the message bus, the ads test assets (a notice, the stand-in ad panels and a
// bare consent dialog),
// and an analytics back end that records every event and is ready.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ads_registration.h"
#include "ui/base_dialog.h"
#include "analytics/analytics_events.h"
#include "analytics/cloud_services_manager.h"
#include <gtest/gtest.h>

#include "platform/engine/core/log.h"
#include "core/message_router.h"
#include "core/scene_flow_registry.h"
#include "core/service_factory.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_text.h"
#include "platform/services/analytics_service.h"

namespace ads_testing {

// Built on first use and shared by the tests of the process. It is never deleted, so it stays
// valid through every teardown.
inline engine::ComponentRegistry& adsRegistry() {
    static engine::ComponentRegistry* registry = [] {
        auto* r = new engine::ComponentRegistry();
        r->add<engine::Text>("Text").property("text", &engine::Text::setText);
        r->add<engine::Button>("Button");
        registerSceneFlowComponents(*r);
        registerAdsComponents(*r);
        r->add<BaseDialog>("BaseDialog").field("isAnim", &BaseDialog::isAnim);
        return r;
    }();
    return *registry;
}

class AdsTest : public testing::Test {
protected:
    AdsTest() {
        engine::setConsoleLogging(false);
        // The sink captures this fixture, so the destructor must remove it before the log vector
        // goes.
        sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            logs.emplace_back(level, text);
        });
        engine::installPreferences(prefs);
        trace->attach(&engine);
        engine::installTrace(trace);
        ServiceFactory::Instance().RegisterSingleton<MessageRouter>();
        auto opened = engine::Assets::open(engine, BT_SOURCE_DIR "/tests/data/ads", {}, adsRegistry());
        // Throws because a constructor cannot use the fatal ASSERT macros; a test without its
        // assets must not go on.
        if (!opened.value) throw std::runtime_error(opened.error);
        engine.setService<engine::Assets>(opened.value);
        // The recorder goes in before the manager is initialised, so the manager starts with it in
        // place.
        analytics::install(engine, recorder);
        CloudServicesManager::Instance()->Initialize();
        engine.tick();  // the first frame covers no time
    }
    ~AdsTest() override {
        // The engine quits first, while preferences, trace and router are still there for whatever
        // runs during shutdown.
        engine.quit();
        ServiceFactory& factory = ServiceFactory::Instance();
        if (auto router = factory.Resolve<MessageRouter>(true)) router->Reset();
        factory.Reset();
        engine::installTrace(nullptr);
        engine::installPreferences(nullptr);
        engine::removeLogSink(sink_);
        engine::setConsoleLogging(true);
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.tick();
    }
    // Rounds to the nearest frame: 0.95 s is 57 frames. Adding 0.5 keeps a product that lands just
    // under a whole number from losing one.
    void runSeconds(double seconds) { run(static_cast<int>(seconds * 60 + 0.5)); }
    std::vector<std::string> analyticsEvents() const {
        std::vector<std::string> out;
        for (const auto& r : recorder->records)
            if (r.kind == services::RecordingAnalyticsService::Record::Kind::Event) out.push_back(r.name);
        return out;
    }
    // Trace events of `kind`, in order.
    std::vector<nlohmann::ordered_json> traced(const std::string& kind) const {
        // An event without a kind reads as an empty string and so does not match a named kind.
        std::vector<nlohmann::ordered_json> out;
        for (auto& e : trace->events())
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    // Counts lines equal to the whole text; a line that merely contains it is not counted.
    int logged(const std::string& text) const {
        int n = 0;
        for (auto& [level, t] : logs)
            if (t == text) ++n;
        return n;
    }

    std::vector<std::pair<engine::LogLevel, std::string>> logs;  // outlives the engine
    engine::Engine engine;
    std::shared_ptr<engine::Preferences> prefs = std::make_shared<engine::Preferences>();
    std::shared_ptr<engine::Trace> trace = std::make_shared<engine::Trace>();
    std::shared_ptr<services::RecordingAnalyticsService> recorder =
        std::make_shared<services::RecordingAnalyticsService>();

private:
    engine::LogSinkId sink_ = 0;
};

}  // namespace ads_testing
