#pragma once
// The game's own rate and consent dialogs, read from the shipped assets, on an
// engine with a store in a data folder of its own (so what is flushed can be
// read back as the next start would), an application that records the links
// it is asked to open, and the dialog links of a settings file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/scene_flow_registry.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/builtin/engine_components.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/media_source.h"
#include "platform/engine/ui/ui_image.h"
#include "ui/base_dialog.h"
#include "ui/dialog_links.h"
#include "ui/dialog_manager.h"
#include "ui/effects_registration.h"
#include "ui/popups_registration.h"

namespace dialog_testing {

// Plain squares for the emoji and texts the dialogs show.
class SquareMedia final : public engine::MediaSource {
public:
    engine::ImageResult renderText(const std::string&, int size, engine::Color) override { return square(size); }
    engine::ImageResult renderEmoji(const std::string&, int size) override { return square(size); }
    engine::ImageResult loadPng(const std::filesystem::path&) override { return square(4); }
    engine::ImageResult decodePng(std::span<const std::uint8_t>, const std::string& name) override {
        return engine::ImageResult::fail("no PNG here: " + name);
    }
    std::string savePng(const engine::Texture&, const std::filesystem::path&) override { return "not here"; }

private:
    static engine::ImageResult square(int size) {
        return {std::make_shared<engine::Texture>(std::max(size, 1), std::max(size, 1)), ""};
    }
};

inline std::shared_ptr<SquareMedia> squareMedia() {
    static auto media = std::make_shared<SquareMedia>();
    return media;
}

inline engine::ComponentRegistry& gameDialogRegistry() {
    static engine::ComponentRegistry* registry = [] {
        auto* r = new engine::ComponentRegistry();
        engine::EngineComponentsOptions options;
        options.media = squareMedia();
        engine::registerEngineComponents(*r, options);
        registerSceneFlowComponents(*r);
        registerEffectsComponents(*r);
        registerPopupComponents(*r);
        return r;
    }();
    return *registry;
}

class DialogAssetsTest : public testing::Test {
protected:
    DialogAssetsTest()
        : dataDir(std::filesystem::temp_directory_path() /
                  ("dialogs_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dataDir);
        engine::setConsoleLogging(false);
        sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            logs.emplace_back(level, text);
        });
        BaseDialog::StackBox.clear();
        eng = std::make_unique<engine::Engine>();
        start();
    }
    ~DialogAssetsTest() override {
        stop();
        BaseDialog::StackBox.clear();
        engine::removeLogSink(sink_);
        engine::setConsoleLogging(true);
        std::filesystem::remove_all(dataDir);
    }

    // What a launch sets up: the store read from the data folder, the assets,
    // the links and a dialog manager.
    void start() {
        store = engine::Preferences::open(dataDir);
        engine::installPreferences(store);
        eng->setService<engine::MediaSource>(squareMedia());
        auto opened = engine::Assets::open(*eng, BT_SOURCE_DIR "/assets", {}, gameDialogRegistry());
        if (!opened.value) throw std::runtime_error(opened.error);
        eng->setService<engine::Assets>(opened.value);
        eng->setService<engine::Application>(app);
        eng->setService(std::make_shared<DialogLinks>(links));
        auto& camera = eng->createObject("Main Camera");
        camera.setTag(engine::Camera::kMainTag);
        camera.addComponent<engine::Camera>();
        dialogs = eng->createObject("Dialogs").addComponent<DialogManager>();
        eng->tick();  // the first frame covers no time
    }
    void stop() {
        if (!eng) return;
        eng->quit();
        eng.reset();
        engine::installPreferences(nullptr);
        store.reset();
    }
    // The next launch: a new engine over what the data folder holds now.
    void restart() {
        stop();
        app = std::make_shared<engine::Application>();
        eng = std::make_unique<engine::Engine>();
        start();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng->tick();
    }
    // What the data folder holds, read as the next start reads it.
    int storedInt(const std::string& key, int fallback) const {
        auto disk = engine::Preferences::open(dataDir, engine::PrefsAccess::ReadOnly);
        return disk->getInt(key, fallback);
    }
    int logged(engine::LogLevel level, const std::string& text) const {
        int n = 0;
        for (auto& [l, t] : logs)
            if (l == level && t == text) ++n;
        return n;
    }
    static const engine::Sprite* shown(const engine::Ref<engine::Button>& star) {
        const engine::Image* image = star ? star->getComponent<engine::Image>() : nullptr;
        return image ? image->sprite().get() : nullptr;
    }

    std::vector<std::pair<engine::LogLevel, std::string>> logs;  // outlives the engine
    std::filesystem::path dataDir;
    DialogLinks links{"https://store.example/app/brainteaser", "https://brainteaser.example/privacy"};
    std::shared_ptr<engine::Application> app = std::make_shared<engine::Application>();
    std::shared_ptr<engine::Preferences> store;
    std::unique_ptr<engine::Engine> eng;
    DialogManager* dialogs = nullptr;

private:
    engine::LogSinkId sink_ = 0;
};

}  // namespace dialog_testing
