#pragma once
// The global game manager: it applies the device settings, starts the remote
// configuration once the SDK start-up is ready, keeps IsClickOnUi for the
// puzzles, runs the next-level transition and offers the level-order file.
// It survives scene changes.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/ombrel_common_singleton.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/event.h"
#include "platform/engine/physics/geometry.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/routine.h"

class LevelOrderFile;

enum class GAME_STATE : std::int32_t { IDLE = 0, PLAYING = 1 };

class GameManager : public Ombrel::Common::Singleton<GameManager> {
public:
    // Seconds of each half of the next-level transition.
    static constexpr float kTransitionSeconds = 0.25f;

    // The debug cheat panel.
    engine::Ref<engine::GameObject> cheatPanel;
    // IsClickOnUi is kept only while PLAYING.
    GAME_STATE gameState = GAME_STATE::PLAYING;
    // The current press began over a UI element; read by every puzzle.
    static inline bool IsClickOnUi = false;
    // The play area, world units.
    engine::Bounds Bounds{{0, 1.7f, 0}, {14, 14, 14}};
    // The looping effect source shared by erasers and pencils.
    engine::Ref<engine::AudioSource> eraserSound;
    // Debug flag; no behaviour.
    bool isShowDebug = false;

    // Whether the pointer is over an element of the UI layer now.
    static bool IsPointerOverUIElement();
    // Stops the sounds and runs the transition; with the screen covered the
    // level manager loads the next level and checks for a due bonus level.
    void NextLevel();
    // Downloads the level-order file; `callback` gets its text, or the local
    // copy, or the empty text, once.
    void FetchDataFromGit(std::function<void(const std::string&)> callback);
    // The local copy of the level-order file, or the empty text.
    std::string GetDataLevel();

    GameManager();
    ~GameManager() override;

    std::string typeName() const override { return "GameManager"; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Routine StartUp();
    engine::Routine LoadNextLevelCovered();
    LevelOrderFile* levelOrderFile();
    void onQuit();

    engine::SubscriptionId quitSub_ = 0;
    std::unique_ptr<LevelOrderFile> levelOrderFile_;
};
