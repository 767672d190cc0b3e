/*
 * Holds the game-wide duties that outlive a single scene: startup, telling UI presses from play,
 * moving to the next level, access to the level-order file and the final save. Startup waits for
 * PluginManager before it starts the remote configuration. A level change goes through the
 * transition popup when there is one, and both paths end in LoadNextLevelCovered.
 */
#include "levelflow/game_manager.h"

#include <exception>

#include "audio/sound_manager.h"
#include "levelflow/level_manager.h"
#include "ads/plugin_manager.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/ui/ui_event_system.h"
#include "platform/services/service_settings.h"
#include "progress/data_manager.h"
#include "progress/level_order_file.h"
#include "progress/remote_config_control.h"
#include "ui/transition_popup.h"
#include "ui/ui_manager.h"

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::awake() {
    engine().dontDestroyOnLoad(gameObject());
    engine::Ref<GameManager> self(this);
    // The handle lets the quit callback do nothing if the manager is already gone; onDestroy also
    // drops the subscription.
    quitSub_ = engine().quitting.subscribe([self] {
        if (GameManager* g = self.get()) g->onQuit();
    });
}

void GameManager::onDestroy() {
    engine().quitting.unsubscribe(quitSub_);
}

void GameManager::start() {
    startRoutine(StartUp());
}

engine::Routine GameManager::StartUp() {
    engine::application().setSleepTimeout(engine::kSleepTimeoutNeverSleep);
    // Set before the wait below, so the frame rate and the screen staying awake do not depend on
    // the plugins becoming ready.
    engine().time().setTargetFrameRate(60);
    // Multi-touch needs no switch: the engine's input follows one finger only.
    co_await engine::WaitUntil{[] { return PluginManager::init; }};
    if (RemoteConfigControl* remote = RemoteConfigControl::instance.get())
        remote->InitializeCloudServices();
    else
        engine::logWarning("GameManager: no RemoteConfigControl to start the remote configuration");
}

void GameManager::update() {
    if (gameState != GAME_STATE::PLAYING) return;
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    // Decided at the press and kept until release, so a drag that begins on a button still counts
    // as a UI press after sliding off it. When both happen in one frame, the release wins.
    if (input->pointerWentDown()) IsClickOnUi = IsPointerOverUIElement();
    if (input->pointerWentUp()) IsClickOnUi = false;
}

bool GameManager::IsPointerOverUIElement() {
    engine::Engine* e = engine::Engine::current();
    return e && engine::isPointerOverUiElement(*e);
}

void GameManager::NextLevel() {
    // Silences the finished level before the transition starts.
    if (SoundManager* sound = SoundManager::Instance()) sound->StopSound();
    UIManager* ui = UIManager::Instance();
    TransitionPopup* transition = ui ? ui->ShowPopup<TransitionPopup>() : nullptr;
    if (!transition) {
        // No curtain in this scene: the next level still loads, uncovered.
        startRoutine(LoadNextLevelCovered());
        return;
    }
    // The callback runs later, from the transition, so it looks the manager up again instead of
    // keeping a raw pointer.
    engine::Ref<GameManager> self(this);
    transition->StartTransition(
        kTransitionSeconds,
        [self] {
            if (GameManager* g = self.get()) g->startRoutine(g->LoadNextLevelCovered());
        },
        nullptr);
}

// Run as a routine so that the exception raised again ends the routine (and is
// logged by the scheduler) instead of unwinding through the tween pass.
engine::Routine GameManager::LoadNextLevelCovered() {
    try {
        if (LevelManager* levels = LevelManager::Instance()) {
            // The new level loads before the bonus check, since an unlock can open the bonus area
            // over it. If loading throws, the bonus check is skipped.
            levels->LoadNewLevel();
            levels->CheckUnlockLevelBonus();
        }
    } catch (const std::exception& e) {
        engine::logError(std::string("NextLevel: ") + e.what());
        throw;
    }
    co_return;
}

LevelOrderFile* GameManager::levelOrderFile() {
    // Built on first use and then reused. A null result is not remembered, so a later call tries
    // again once the web client and store exist.
    if (levelOrderFile_) return levelOrderFile_.get();
    auto* web = engine().service<services::WebRequests>();
    const std::filesystem::path store = engine::preferences().file();
    if (!web || store.empty()) return nullptr;
    const auto* serviceSettings = engine().service<services::ServiceSettings>();
    std::string url = serviceSettings ? serviceSettings->levelOrderUrl : "";
    // The file object is given the preferences folder to work in, and an empty URL when no service
    // settings are registered. The manager owns it; callers only borrow the pointer.
    levelOrderFile_ = std::make_unique<LevelOrderFile>(*web, std::move(url), store.parent_path());
    return levelOrderFile_.get();
}

void GameManager::FetchDataFromGit(std::function<void(const std::string&)> callback) {
    if (LevelOrderFile* file = levelOrderFile()) {
        file->FetchDataFromGit(std::move(callback));
        return;
    }
    // No web client or no data folder (an in-memory store): nothing to fetch or keep.
    engine::logWarning("GameManager: the level-order file is not available in this run");
    // Answers with an empty string after this call has returned, so the caller's code never runs
    // in the middle of its own request.
    engine().callDeferred([callback = std::move(callback)] {
        if (callback) callback("");
    });
}

std::string GameManager::GetDataLevel() {
    LevelOrderFile* file = levelOrderFile();
    return file ? file->GetDataLevel() : std::string();
}

// Moves the stored current level to the furthest unlocked one: quitting while replaying level 3
// with 12 unlocked stores 12 for both the level and its display.
void GameManager::onQuit() {
    const int frontier = DataManager::levelUnlockAmount();
    DataManager::SetCurrentLevel(frontier);
    DataManager::SetCurrentLevelDisplay(frontier);
    // The store's own flush at quit may already have run.
    engine::preferences().save();
}
