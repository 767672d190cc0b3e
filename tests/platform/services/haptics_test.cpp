/*
 * Checks the names of haptic types and the path of a request: play() on the installed layer either
 * hands the type to perform() or drops it while the switch is off. The layer and the trace are
 * global, so the fixture sets both before each test and clears them after, and the tests read what
 * was played from the trace.
 */
#include "platform/services/haptics.h"

#include <gtest/gtest.h>

#include "platform/engine/core/trace.h"

namespace {

using services::HapticType;

class HapticsTest : public testing::Test {
protected:
    HapticsTest() {
        engine::installTrace(trace);
        // Null brings back the default layer, the one that writes to the trace.
        services::installHaptics(nullptr);
    }
    ~HapticsTest() override {
        services::installHaptics(nullptr);
        engine::installTrace(nullptr);
    }
    std::vector<std::string> hapticTypes() const {
        std::vector<std::string> out;
        for (auto& e : trace->events())
            if (e["kind"] == "haptic") out.push_back(e["type"].get<std::string>());
        return out;
    }
    std::shared_ptr<engine::Trace> trace = std::make_shared<engine::Trace>();
};

TEST_F(HapticsTest, NamesRoundTrip) {
    // The loop covers the values from 0 to SoftImpact, so an enumerator added after SoftImpact
    // would go unchecked until this bound is moved.
    for (int i = 0; i <= static_cast<int>(HapticType::SoftImpact); ++i) {
        auto type = static_cast<HapticType>(i);
        EXPECT_EQ(services::hapticTypeFromName(services::hapticTypeName(type)), type);
    }
    EXPECT_EQ(services::hapticTypeName(HapticType::SoftImpact), "SoftImpact");
    EXPECT_EQ(services::hapticTypeName(HapticType::Failure), "Failure");
    // Names match by exact case.
    EXPECT_FALSE(services::hapticTypeFromName("softimpact"));
}

TEST_F(HapticsTest, TheDesktopWritesEachHapticToTheTrace) {
    EXPECT_TRUE(services::haptics().play(HapticType::SoftImpact));
    EXPECT_TRUE(services::haptics().play(HapticType::Failure));
    EXPECT_EQ(hapticTypes(), (std::vector<std::string>{"SoftImpact", "Failure"}));
}

TEST_F(HapticsTest, TheSwitchDropsEveryRequestWhileOff) {
    services::haptics().setHapticsActive(false);
    EXPECT_FALSE(services::haptics().play(HapticType::SoftImpact));
    EXPECT_TRUE(hapticTypes().empty());
    services::haptics().setHapticsActive(true);
    EXPECT_TRUE(services::haptics().play(HapticType::Failure));
    // Only Failure appears: the request made while off was dropped, not held back for later.
    EXPECT_EQ(hapticTypes(), (std::vector<std::string>{"Failure"}));
}

TEST_F(HapticsTest, AnInstalledLayerReplacesTheTraceOne) {
    // Only perform() is overridden; the test calls play(), which leads there.
    struct Motor : services::Haptics {
        std::vector<HapticType> played;
        void perform(HapticType type) override { played.push_back(type); }
    };
    auto motor = std::make_shared<Motor>();
    services::installHaptics(motor);
    services::haptics().play(HapticType::SoftImpact);
    EXPECT_EQ(motor->played, std::vector<HapticType>{HapticType::SoftImpact});
    EXPECT_TRUE(hapticTypes().empty());
}

}  // namespace
