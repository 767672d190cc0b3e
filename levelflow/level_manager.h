#pragma once
// The level loop: the play order built from the stage order, the current
// level loaded by key (with the next one preloaded), started, solved and
// replaced, and the progress counters that move when a level is solved.
//
// A level that cannot be loaded is skipped: see StartLevel().

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ombrel_common_singleton.h"
#include "levelflow/win.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/routine.h"
#include "progress/level_table.h"

class LevelBase;
struct SingleLevelPlay;

class LevelManager : public Ombrel::Common::Singleton<LevelManager> {
public:
    // Seconds of play without a solve before the hint hand is shown (once per level).
    static constexpr float kIdleHintSeconds = 20;
    // Most consecutive play positions tried when level assets do not load.
    static constexpr int kMaxLoadAttempts = 10;
    // Seconds between a solve and the win popup.
    static constexpr float kWinPopupDelay = 1;
    // The screen shown when no level can be loaded; its back key leaves the game.
    static constexpr const char* kNoLevelNoticePath = "UI/No Levels";

    // The level catalogue; its keys are rebuilt from the stage order at start-up.
    LevelTable levelTable;
    // The main scene's win animations and calls.
    Win winData;
    // The level component of the level now on screen; empty until one has started.
    engine::Ref<LevelBase> CurrentLevel;
    // The level-order text handed to Init.
    std::string dataFetch;
    // LoadNewLevel calls in this run.
    int TotalPlay = 0;
    // 1-based level numbers at whose start the rate dialog may open.
    std::vector<int> levelRate;
    // 1-based level numbers at whose first start a bonus level unlocks.
    std::vector<int> levelShowLevelBonus;
    // Raised (synchronously) at the end of every CompleteLevel.
    static inline engine::Event<> OnCompleteLevel;
    // A level is started and not yet solved.
    bool isPlay = false;
    // Seconds played in the current level since the last reset.
    float timePlay = 0;
    // The idle hint hand was shown (or suppressed) for this level.
    bool isShowTutorial = false;
    // The level keys in play order, built at start-up.
    std::vector<std::string> index;
    // Run once when the next level has started (a due bonus level).
    std::vector<std::function<void()>> actionLoadLevelComplete;
    // The no-connection popup made by CheckConnect, kept for reuse.
    engine::Ref<engine::GameObject> popUpCheckInternet;
    // The load of the level now on screen, and the preload of the one after it.
    engine::AssetHandle levelLoader;
    engine::AssetHandle nextLevelLoader;
    // The instantiated level now on screen.
    engine::Ref<engine::GameObject> levelRoot;
    // The preload of the following level produced an object.
    bool isLoadNextLevelSuccess = false;

    // Number of levels in the play order.
    int LevelAmount() const { return static_cast<int>(index.size()); }
    bool isTest() const { return false; }

    // The play order of a stage order: its level keys (ParseStageOrder) that
    // this build ships, in order; the others are left out with one warning.
    // When it names no shipped level at all, the default order's shipped
    // levels serve; empty only when the build ships none of those either.
    std::vector<std::string> BuildPlayOrder(const std::string& stageOrder);
    // Applies a level-order text to the catalogue, builds the shuffled order
    // used past the end, starts the current level, then calls `callback`.
    void Init(const std::string& data, std::function<void()> callback);
    // Destroys the level on screen, if any, and starts the stored current level.
    void InitLevel();
    // The next-level step: counts the play, resets the mistake counter, hides
    // the win animation, starts the stored current level, checks the rate dialog.
    void LoadNewLevel();
    // Unlocks a bonus level when the level just reached at the frontier is due one.
    void CheckUnlockLevelBonus();
    // The stored counters of a passed level: CurrentLevel and CurrentLevelDisplay
    // + 1, and at the frontier levelUnlockAmount and levelWinAmount + 1 (and
    // currentLevelBonus + 1 when the new frontier + 1 is in levelShowLevelBonus).
    // A solve and a skip move them alike.
    void AdvanceCounters() const;
    // The level on screen is solved: the counters move, the HUD hides, and
    // kWinPopupDelay seconds later the win popup opens with `textWin`.
    void CompleteLevel(const std::string& textWin);
    // Debug: play position `level` next (counters set to it).
    void JumpToLevel(int level);
    // Debug: loads position `level` without replacing the level on screen.
    void DetectLevelTest(int level);
    // Checks the connection (probeConnection: the "connectivityCheckUrl" page,
    // else the operating system's network state); offline, shows the
    // no-connection popup.
    void CheckConnect();
    // Opens the rate dialog when the level about to start is due one (once per display number).
    void CheckRate();

    // Starts loading the stored current level and runs StartLevel.
    void PlayLevel();
    // Waits for the current level's load, instantiates it and preloads the
    // next one; OnLoadDone starts it once that preload has completed. A level
    // whose load fails is skipped for the next play position, at most
    // kMaxLoadAttempts positions in a row (and never more than the play order
    // holds); only CurrentLevel then moves past the skipped positions. When
    // none loads, the kNoLevelNoticePath screen says so.
    engine::Routine StartLevel();
    // Starts the instantiated level; `preload` is the following level's load.
    void OnLoadDone(const engine::AssetHandle& preload);

    std::string typeName() const override { return "LevelManager"; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // The run plays one level only (see single_level_play.h), or null.
    const SingleLevelPlay* singleLevel() const;
    engine::AssetHandle loadLevel(const std::string& key);
    void showWin(const std::string& textWin);
    void skipUnloadable(int from, int skipped);
    void ShowNoLevelNotice();
    void onQuit();

    engine::SubscriptionId quitSub_ = 0;
    engine::RoutineId startRoutine_;
    // Bumped by every PlayLevel, so a load asked for by an earlier one is ignored.
    std::uint64_t loadGeneration_ = 0;
    // Key and play position of the level now on screen.
    std::string currentKey_;
    int currentPosition_ = 0;
    // The no-level screen, once shown; kept for reuse.
    engine::Ref<engine::GameObject> noLevelNotice_;
};
