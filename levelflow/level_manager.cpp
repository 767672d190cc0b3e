#include "levelflow/level_manager.h"

#include <algorithm>

#include "ads/connection_probe.h"
#include "audio/sound_manager.h"
#include "core/timer.h"
#include "levelflow/event_level.h"
#include "levelflow/hint_tutorial.h"
#include "levelflow/level_base.h"
#include "levelflow/mask_manager.h"
#include "levelflow/single_level_play.h"
#include "levelflow/bonus_level_manager.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/core/trace.h"
#include "progress/config_level.h"
#include "progress/data_manager.h"
#include "progress/level_order.h"
#include "progress/localize_manager.h"
#include "progress/remote_config_control.h"
#include "ui/transition_popup.h"
#include "ui/ui_manager.h"
#include "ui/win_popup.h"

namespace {

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

const ConfigLevel& configInForce() {
    static const ConfigLevel defaults;
    RemoteConfigControl* remote = RemoteConfigControl::instance.get();
    return remote ? remote->configVersion : defaults;
}

void traceLevel(const std::string& key, int position, const char* action) {
    engine::traceEvent("level", {{"key", key}, {"index", position}, {"action", action}});
}

// "Level6, Level7, Level8".
std::string listOf(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) out += (out.empty() ? "" : ", ") + key;
    return out;
}

// Splits `keys` into those the build ships (kept, in order) and the others.
std::vector<std::string> keepShipped(const std::vector<std::string>& keys,
                                     const engine::Assets& assets,
                                     std::vector<std::string>& missing) {
    std::vector<std::string> kept;
    for (const std::string& key : keys) {
        if (assets.hasKey(key)) kept.push_back(key);
        else missing.push_back(key);
    }
    return kept;
}

}  // namespace

void LevelManager::awake() {
    engine::Ref<LevelManager> self(this);
    quitSub_ = engine().quitting.subscribe([self] {
        if (LevelManager* m = self.get()) m->onQuit();
    });
}

void LevelManager::onDestroy() {
    engine().quitting.unsubscribe(quitSub_);
    levelLoader.release();
    nextLevelLoader.release();
}

void LevelManager::start() {
    index = BuildPlayOrder(configInForce().StageOrder);
    if (const SingleLevelPlay* single = singleLevel()) {
        // Played at its own position, so that its events read as in the
        // whole game; every position of the one-level order is that level.
        auto at = std::find(index.begin(), index.end(), single->key);
        const int position = at == index.end() ? 0 : static_cast<int>(at - index.begin());
        index = {single->key};
        DataManager::SetCurrentLevel(position);
        DataManager::SetCurrentLevelDisplay(position);
        engine::log("Playing " + single->key + " only");
    }
    levelTable.levelKeys = index;

    if (UIManager* ui = UIManager::Instance()) {
        ui->Init([] {
            if (SoundManager* sound = SoundManager::Instance()) sound->Init();
            if (!DataManager::IsDoneTutorials()) {
                ShowHintTutorial();
                DataManager::SetIsDoneTutorials(true);
            }
        });
    }
    engine::log("Version: " + engine::application().version());
    if (LocalizeManager* texts = LocalizeManager::Instance()) texts->Init();
    Init("", nullptr);
}

// A remote order may name levels that this build lacks (an older build, a
// level not shipped yet). They are left out here, with one warning naming
// them, so that no play position stands for a level that cannot exist: the
// failed-load path only ever meets files that are there but cannot be read.
std::vector<std::string> LevelManager::BuildPlayOrder(const std::string& stageOrder) {
    std::vector<std::string> keys = ParseStageOrder(stageOrder);
    const auto* assets = engine().service<engine::Assets>();
    // Nothing to check against: every load fails and says so.
    if (!assets) return keys;
    std::vector<std::string> missing;
    std::vector<std::string> kept = keepShipped(keys, *assets, missing);
    const std::vector<std::string> defaults = ParseStageOrder(kDefaultStageOrder);
    if (!kept.empty() || keys == defaults) {
        if (!missing.empty())
            engine::logWarning("StageOrder: " + listOf(missing) +
                               " name no level in this build; they are left out of the play order");
        return kept;
    }
    engine::logWarning("StageOrder: " + listOf(missing) +
                       " name no level in this build; the default order is used");
    missing.clear();
    kept = keepShipped(defaults, *assets, missing);
    if (!kept.empty() && !missing.empty())
        engine::logWarning("The default stage order: " + listOf(missing) +
                           " name no level in this build; they are left out of the play order");
    return kept;
}

void LevelManager::update() {
    if (!isPlay) {
        timePlay = 0;
        return;
    }
    if (isShowTutorial) return;
    if (timePlay > kIdleHintSeconds) {
        timePlay = 0;
        ShowHintTutorial();
        isShowTutorial = true;
    } else {
        timePlay += engine().time().deltaTime();
    }
}

void LevelManager::Init(const std::string& data, std::function<void()> callback) {
    dataFetch = data;
    SortLevel(levelTable, data);
    levelTable.RandomLevel = MakeRandomLevel(index);
    InitLevel();
    if (callback) callback();
}

void LevelManager::InitLevel() {
    if (LevelBase* level = CurrentLevel.get()) engine().destroy(level->gameObject());
    if (engine::GameObject* root = levelRoot.get(); root && root->isAlive())
        engine().destroy(*root);
    CurrentLevel.reset();
    levelRoot.reset();
    PlayLevel();
}

void LevelManager::LoadNewLevel() {
    ++TotalPlay;
    DataManager::SetFalseAmount(0);
    if (!winData.data.empty())
        if (auto* anim = winData.data.front().skeletonAnimation.get())
            anim->gameObject().setActive(false);
    InitLevel();
    CheckRate();
}

const SingleLevelPlay* LevelManager::singleLevel() const {
    return engine().service<SingleLevelPlay>();
}

void LevelManager::CheckRate() {
    if (singleLevel()) return;
    const int display = DataManager::CurrentLevelDisplay();
    if (DataManager::RateIndex() >= display) return;
    if (!contains(levelRate, display + 1)) return;
    DataManager::SetRateIndex(display);
    if (DataManager::rate()) return;
    if (auto* assets = engine().service<engine::Assets>())
        assets->instantiate("UI/Rate");
    else
        engine::logError("LevelManager: no asset service to open UI/Rate");
}

void LevelManager::CheckUnlockLevelBonus() {
    if (singleLevel()) return;
    const int frontier = DataManager::levelUnlockAmount();
    if (DataManager::CurrentLevel() < frontier) return;
    if (!contains(levelShowLevelBonus, frontier + 1)) return;
    BonusLevelManager* bonus = BonusLevelManager::Instance();
    if (!bonus || !bonus->CheckCanUnlockNextLevelBonus()) return;
    bonus->isFirstShow = true;
    bonus->UnLockNewLevelBonus();
    DataManager::SetLevelWinAmount(0);
    if (configInForce().EnableLevelBonus) {
        engine::Ref<BonusLevelManager> held(bonus);
        actionLoadLevelComplete.push_back([held] {
            if (BonusLevelManager* b = held.get()) b->Show();
        });
    }
}

void LevelManager::AdvanceCounters() const {
    // A level played on its own moves no stored counter.
    if (singleLevel()) return;
    DataManager::SetCurrentLevel(DataManager::CurrentLevel() + 1);
    DataManager::SetCurrentLevelDisplay(DataManager::CurrentLevelDisplay() + 1);
    if (DataManager::levelUnlockAmount() < DataManager::CurrentLevel()) {
        DataManager::SetLevelUnlockAmount(DataManager::levelUnlockAmount() + 1);
        DataManager::SetLevelWinAmount(DataManager::levelWinAmount() + 1);
        if (contains(levelShowLevelBonus, DataManager::levelUnlockAmount() + 1))
            DataManager::SetCurrentLevelBonus(DataManager::currentLevelBonus() + 1);
    }
}

void LevelManager::CompleteLevel(const std::string& textWin) {
    isPlay = false;
    AdvanceCounters();
    traceLevel(currentKey_, currentPosition_, "completed");
    if (UIManager* ui = UIManager::Instance()) ui->HideMainUI();

    engine::Ref<LevelManager> self(this);
    Timer::DelayedCall(kWinPopupDelay, [self, textWin] {
        if (LevelManager* m = self.get()) m->showWin(textWin);
    });
    OnCompleteLevel.invoke();
}

void LevelManager::showWin(const std::string& textWin) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopup<WinPopup>({textWin});
    if (!winData.data.empty())
        if (auto* anim = winData.data.front().skeletonAnimation.get())
            anim->gameObject().setActive(true);
    winData.winAction.invoke();
    for (const auto& animation : winData.data) animation.Play();
    if (CurrentLevel)
        EventLevel::SentEventComplete("Level" + std::to_string(DataManager::CurrentLevelDisplay()));
}

void LevelManager::JumpToLevel(int level) {
    // The catalogue takes no negative position.
    level = std::max(level, 0);
    DataManager::SetCurrentLevel(level);
    DataManager::SetCurrentLevelDisplay(level);
    LoadNewLevel();
}

void LevelManager::DetectLevelTest(int level) {
    DataManager::SetCurrentLevel(std::max(level, 0));
    PlayLevel();
}

void LevelManager::CheckConnect() {
    engine::log("checking connection....");
    engine::Ref<LevelManager> self(this);
    auto lost = [self] {
        LevelManager* m = self.get();
        if (!m) return;
        engine::log("lost connection");
        if (engine::GameObject* popup = m->popUpCheckInternet.get()) {
            popup->setActive(true);
            return;
        }
        if (auto* assets = m->engine().service<engine::Assets>())
            m->popUpCheckInternet.reset(assets->instantiate("UI/Check Connect"));
    };
    probeConnection(engine(), [lost](bool online) {
        if (!online) lost();
    });
}

engine::AssetHandle LevelManager::loadLevel(const std::string& key) {
    auto* assets = engine().service<engine::Assets>();
    if (!assets) {
        engine::logError("LevelManager: no asset service to load " + key);
        return {};
    }
    return assets->loadAsync(key);
}

void LevelManager::PlayLevel() {
    ++loadGeneration_;
    if (startRoutine_) stopRoutine(startRoutine_);
    // A preload nobody will start any more (the same key is asked for again below).
    nextLevelLoader.release();
    if (singleLevel()) {
        // The one level again: nothing holds its file now, so it is read anew.
        levelLoader.release();
        if (auto* assets = engine().service<engine::Assets>()) assets->releaseUnusedAssets();
    }
    if (!index.empty())
        nextLevelLoader = loadLevel(levelTable.GetLevel(DataManager::CurrentLevel()));
    startRoutine_ = startRoutine(StartLevel());
}

// Unloadable levels. Every key of the play order names a file of this build
// (BuildPlayOrder), so a failed load means a file that is there but cannot be
// read. The stored position's level is tried first; when its load fails, the
// error is logged with the key and the next play position is tried, up to
// kMaxLoadAttempts positions (fewer when the play order is shorter). The first
// one that loads is played and only CurrentLevel moves to it: the display
// counter and the frontier count levels played, so the rate and bonus checks
// still meet every number. When none loads, the counters stay where they were,
// the player is told so on screen, and the next InitLevel tries again.
engine::Routine LevelManager::StartLevel() {
    const std::uint64_t generation = loadGeneration_;
    const int first = DataManager::CurrentLevel();
    if (index.empty()) {
        nextLevelLoader.release();
        engine::logError("No level of this build is in the play order");
        ShowNoLevelNotice();
        co_return;
    }
    const int attempts = std::clamp(LevelAmount(), 1, kMaxLoadAttempts);
    int skipped = 0;
    std::shared_ptr<const engine::ObjectTemplate> level;
    while (true) {
        // The level that was on screen is gone: give its load back.
        levelLoader.release();
        levelLoader = nextLevelLoader;
        nextLevelLoader = {};
        engine::AssetHandle load = levelLoader;
        co_await load;
        if (generation != loadGeneration_) co_return;
        level = load.as<engine::ObjectTemplate>();
        if (level) break;

        const std::string key = levelTable.GetLevel(first + skipped);
        engine::logError(std::string("levelLoader.Status ") +
                         engine::loadStatusName(load.status()));
        engine::logError("Level " + key + " (play position " + std::to_string(first + skipped) +
                         ") could not be loaded: " +
                         (load.error().empty() ? std::string("not a level object") : load.error()));
        levelLoader.release();
        if (engine::GameObject* root = levelRoot.get(); root && root->isAlive())
            engine().destroy(*root);
        levelRoot.reset();
        if (++skipped >= attempts) {
            engine::logError("No level could be loaded from play position " +
                             std::to_string(first) + " after " + std::to_string(attempts) +
                             " attempts");
            ShowNoLevelNotice();
            co_return;
        }
        nextLevelLoader = loadLevel(levelTable.GetLevel(first + skipped));
    }
    if (skipped > 0) skipUnloadable(first, skipped);
    // A level reads again (a retry after a failed start): the notice goes.
    if (engine::GameObject* notice = noLevelNotice_.get()) notice->setActive(false);

    currentPosition_ = DataManager::CurrentLevel();
    currentKey_ = levelLoader.key();
    levelRoot.reset(&level->instantiate(engine()));
    traceLevel(currentKey_, currentPosition_, "loaded");

    nextLevelLoader = loadLevel(levelTable.GetLevel(DataManager::CurrentLevel() + 1));
    engine::Ref<LevelManager> self(this);
    auto done = [self, generation](const engine::AssetHandle& preload) {
        LevelManager* m = self.get();
        if (m && m->loadGeneration_ == generation) m->OnLoadDone(preload);
    };
    // An invalid handle never completes: it has failed already.
    if (nextLevelLoader.isValid())
        nextLevelLoader.onCompleted(done);
    else
        done(nextLevelLoader);
}

void LevelManager::skipUnloadable(int from, int skipped) {
    const int to = from + skipped;
    DataManager::SetCurrentLevel(to);
    engine::logWarning("Skipped " + std::to_string(skipped) +
                       " play position(s) whose level could not be loaded; playing position " +
                       std::to_string(to));
}

void LevelManager::ShowNoLevelNotice() {
    if (engine::GameObject* notice = noLevelNotice_.get(); notice && notice->isAlive()) {
        notice->setActive(true);
        return;
    }
    if (auto* assets = engine().service<engine::Assets>())
        noLevelNotice_.reset(assets->instantiate(kNoLevelNoticePath));
}

void LevelManager::OnLoadDone(const engine::AssetHandle& preload) {
    isLoadNextLevelSuccess = preload.as<engine::ObjectTemplate>() != nullptr;
    engine::GameObject* root = levelRoot.get();
    LevelBase* level = root ? root->getComponent<LevelBase>() : nullptr;
    CurrentLevel.reset(level);
    if (!level) {
        engine::log("Something wrong =)), init level fail");
        return;
    }
    if (MaskManager* mask = MaskManager::Instance()) mask->RandomMask();
    level->InitLocalized();
    level->BeginLevel();
    EventLevel::SentEventStart("Level " + std::to_string(DataManager::CurrentLevel()));
    engine::log("Initialize level success");
    isShowTutorial = false;
    isPlay = true;
    traceLevel(currentKey_, currentPosition_, "started");

    UIManager* ui = UIManager::Instance();
    if (ui) ui->StartLevel();
    if (configInForce().EnableLevelBonus) {
        auto actions = std::move(actionLoadLevelComplete);
        actionLoadLevelComplete.clear();
        for (auto& action : actions)
            if (action) action();
    }
    if (ui)
        if (TransitionPopup* transition = ui->GetPopup<TransitionPopup>())
            transition->SetDuration(1)->Hide(nullptr);
}

void LevelManager::onQuit() {
    // A replay chosen in the level select is not resumed: the next launch starts at the frontier.
    const int frontier = DataManager::levelUnlockAmount();
    DataManager::SetCurrentLevel(frontier);
    DataManager::SetCurrentLevelDisplay(frontier);
    // The store's own flush at quit may already have run.
    engine::preferences().save();
}
