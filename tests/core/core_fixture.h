#pragma once
// A fresh engine with the console quiet, every log line captured, and the
// process-wide registry and bus emptied afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/message_router.h"
#include "core/service_factory.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace core_testing {

using LogLine = std::pair<engine::LogLevel, std::string>;

class CoreTest : public testing::Test {
protected:
    CoreTest() {
        engine::setConsoleLogging(false);
        sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            logs.emplace_back(level, text);
        });
    }
    ~CoreTest() override {
        ServiceFactory& factory = ServiceFactory::Instance();
        if (auto router = factory.Resolve<MessageRouter>(true)) router->Reset();
        factory.Reset();
        engine::removeLogSink(sink_);
        engine::setConsoleLogging(true);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.tick();
    }
    std::vector<std::string> textsAt(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, t] : logs)
            if (l == level) out.push_back(t);
        return out;
    }

    std::vector<LogLine> logs;  // outlives the engine, which may log as it shuts down
    // A quarter-second step keeps clock values exact: frame n reads n / 4 s.
    engine::Engine engine{std::make_unique<engine::FixedStepClock>(0.25)};

private:
    engine::LogSinkId sink_ = 0;
};

}  // namespace core_testing
