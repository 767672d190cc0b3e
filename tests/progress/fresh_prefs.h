/*
 * The fixture installs a new store as the engine's preferences, counts the store's flush events
 * and collects log lines through a sink, with console output off meanwhile. Derived fixtures read
 * store, flushes and errors() to check what the code under test did.
 */
#pragma once
// Gives each test a fresh in-memory preference store and records what is logged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"

class FreshPrefsTest : public testing::Test {
protected:
    void SetUp() override {
        store = std::make_shared<engine::Preferences>();
        engine::installPreferences(store);
        store->changed.subscribe([this](const engine::PrefsChange& c) {
            if (c.action == "flush") ++flushes;
        });
        engine::setConsoleLogging(false);
        sink = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            logged.emplace_back(level, text);
        });
    }
    void TearDown() override {
        // The sink's lambda captures this, so it has to be removed before the fixture is
        // destroyed, or a later log line would write into a vector that is gone.
        engine::removeLogSink(sink);
        engine::setConsoleLogging(true);
        engine::installPreferences(nullptr);
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& [level, text] : logged)
            if (level == engine::LogLevel::Error) out.push_back(text);
        return out;
    }

    std::shared_ptr<engine::Preferences> store;
    int flushes = 0;
    engine::LogSinkId sink = 0;
    std::vector<std::pair<engine::LogLevel, std::string>> logged;
};
