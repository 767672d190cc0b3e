/*
 * Turns engine callbacks on a component into "tag:event" strings in a log the test owns, and lets
 * the test run its own code inside start and update.
 */
#pragma once
// A component that records every lifecycle call into a shared log, for
// checking callback order.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace testing_support {

class Probe : public engine::Component {
public:
    Probe(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}

    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onStart;

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override {
        note("start");
        // Calls a copy, so the function may replace or clear onStart while it is running.
        if (auto f = onStart) f(*this);
    }
    void update() override {
        note("update");
        if (auto f = onUpdate) f(*this);
    }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* what) { log_->push_back(tag_ + ":" + what); }
    // Not owned: the vector must outlive the component, whose onDestroy still writes to it.
    std::vector<std::string>* log_;
    std::string tag_;
};

}  // namespace testing_support
