/*
 * Sends haptics through the VibrateManager singleton and reads back what got through from
 * hapticTypes(). Two switches stand in the way: the stored "vibrate" value, where 1 means muted,
 * and the haptics library's own active flag. The stored value is looked up again at each call, so
 * it takes effect at once and outlasts a restart.
 */
#include "audio/vibrate_manager.h"

#include <gtest/gtest.h>

#include "audio/audio_fixture.h"

namespace {

using services::HapticType;
using testing_support::AudioFixture;

class VibrateManagerTest : public AudioFixture {
protected:
    VibrateManager& manager() { return *VibrateManager::Instance(); }
};

TEST_F(VibrateManagerTest, AFreshInstallVibrates) {
    EXPECT_FALSE(VibrateManager::IsMute());
    manager().Haptic(HapticType::SoftImpact);
    manager().Haptic(HapticType::Failure);
    EXPECT_EQ(hapticTypes(), (std::vector<std::string>{"SoftImpact", "Failure"}));
}

TEST_F(VibrateManagerTest, TheStoredSwitchDecidesOnEveryCall) {
    struct Case {
        int stored;
        bool haptic;
    };
    // The value 2 still vibrates, so muting is not a plain non-zero test.
    for (Case c : {Case{1, false}, Case{0, true}, Case{2, true}}) {
        prefs->setInt("vibrate", c.stored);
        // The recorded haptics pile up over the loop, so each case looks at the growth, not the
        // total.
        const std::size_t before = hapticTypes().size();
        manager().Haptic(HapticType::SoftImpact);
        EXPECT_EQ(hapticTypes().size() - before, c.haptic ? 1u : 0u) << "vibrate = " << c.stored;
    }
}

TEST_F(VibrateManagerTest, SwitchingOffIsStoredAndKeptAcrossARestart) {
    manager().SetIsMute(true);
    EXPECT_TRUE(manager().isMute);
    EXPECT_EQ(prefs->getInt("vibrate"), 1);
    restart();
    EXPECT_TRUE(VibrateManager::IsMute());
    manager().Haptic(HapticType::Failure);
    EXPECT_TRUE(hapticTypes().empty());
    manager().SetIsMute(false);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->getInt("vibrate", -1), 0);
    manager().Haptic(HapticType::Failure);
    EXPECT_EQ(hapticTypes(), std::vector<std::string>{"Failure"});
}

TEST_F(VibrateManagerTest, TheHapticsLibrarySwitchAlsoSilencesIt) {
    services::haptics().setHapticsActive(false);
    manager().Haptic(HapticType::SoftImpact);
    EXPECT_TRUE(hapticTypes().empty());
}

TEST_F(VibrateManagerTest, HapticWithoutATypeDoesNothing) {
    manager().Haptic();
    EXPECT_TRUE(hapticTypes().empty());
}

}  // namespace
