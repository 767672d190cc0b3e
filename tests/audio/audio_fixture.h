#pragma once
// An engine with a recording audio device, an in-memory preference store, a
// trace, no-motor haptics and the game's assets folder, for the sound tests.
// restart() makes a new engine over the same stored preferences, as a second
// launch of the game would.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_asset.h"
#include "audio/sound_table.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/audio/audio_device.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/core/trace.h"
#include "platform/services/haptics.h"

namespace testing_support {

inline engine::Catalogue gameAudioCatalogue() {
    engine::Catalogue c;
    c.addResource(SoundTable::kResourcePath, {"sounds/sound_table.json", SoundTable::kKind});
    c.addResource("Vfx/Star", {"vfx/Star.json", ""});
    return c;
}

class AudioFixture : public testing::Test {
protected:
    AudioFixture() {
        engine::setConsoleLogging(false);
        logSink = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        engine::installPreferences(prefs);
        engine::installTrace(trace);
        services::installHaptics(nullptr);
        start();
    }
    ~AudioFixture() override {
        stop();
        services::installHaptics(nullptr);
        engine::installTrace(nullptr);
        engine::installPreferences(nullptr);
        engine::removeLogSink(logSink);
        engine::setConsoleLogging(true);
    }

    void start() {
        eng.emplace();
        device = std::make_shared<engine::RecordingAudioDevice>();
        engine::installAudioDevice(*eng, device);
        assets = std::make_shared<engine::Assets>(*eng, std::string(BT_SOURCE_DIR) + "/assets",
                                                  gameAudioCatalogue());
        registerAudioAssetKinds(*assets);
        eng->setService<engine::Assets>(assets);
        trace->attach(&*eng);
        eng->tick();  // the first frame covers no time
    }
    void stop() {
        if (!eng) return;
        trace->attach(nullptr);
        eng->setService<engine::Assets>(std::shared_ptr<engine::Assets>());
        assets.reset();
        eng.reset();
    }
    // A second launch over the same stored preferences.
    void restart() {
        stop();
        start();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng->tick();
    }
    // Trace events of one kind, in order.
    std::vector<nlohmann::ordered_json> events(const std::string& kind) const {
        std::vector<nlohmann::ordered_json> out;
        for (auto& e : trace->events())
            if (e["kind"] == kind) out.push_back(e);
        return out;
    }
    // The "clip" of every "sound" event from `source`.
    std::vector<std::string> soundsFrom(const std::string& source) const {
        std::vector<std::string> out;
        for (auto& e : events("sound"))
            if (e["source"] == source) out.push_back(e["clip"].get<std::string>());
        return out;
    }
    std::vector<std::string> hapticTypes() const {
        std::vector<std::string> out;
        for (auto& e : events("haptic")) out.push_back(e["type"].get<std::string>());
        return out;
    }

    std::shared_ptr<engine::Preferences> prefs = std::make_shared<engine::Preferences>();
    std::shared_ptr<engine::Trace> trace = std::make_shared<engine::Trace>();
    std::optional<engine::Engine> eng;
    std::shared_ptr<engine::RecordingAudioDevice> device;
    std::shared_ptr<engine::Assets> assets;
    std::vector<std::string> errors;
    engine::LogSinkId logSink = 0;
};

}  // namespace testing_support
