/*
 * Runs the bonus level area: a framed picture over the normal game whose layers the player erases,
 * one eraser per layer. start() reads the database and the saved record, makes the two agree and
 * begins loading the unlocked levels; ensureReady() then builds them and wires the buttons, either
 * when the loads finish or at the first call that needs them. Show(), Close() and the browse
 * buttons move currentIndex and pass it to ToolStep(), which sets the controls from the saved
 * entry. Finished layers, rewarded erasers and unlocks change that entry first, are saved, and
 * then reach the labels and the trace.
 */
#include "levelflow/bonus_level_manager.h"

#include <algorithm>

#include "ads/advertisements.h"
#include "core/back_obj.h"
#include "core/observer.h"
#include "core/observer_name.h"
#include "levelflow/level_manager.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/json_text.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/render/sprite_mask.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_text.h"
#include "progress/config_level.h"
#include "progress/data_manager.h"
#include "progress/remote_config_control.h"
#include "ui/ui_popup.h"

namespace {

// Without a remote config object the default of a fresh ConfigLevel decides.
bool bonusSwitchOn() {
    RemoteConfigControl* remote = RemoteConfigControl::instance.get();
    return remote ? remote->configVersion.EnableLevelBonus : ConfigLevel{}.EnableLevelBonus;
}

// Erasers in a new entry: the first bonus level starts with two, the later ones with one.
int startErasers(std::size_t index) { return index == 0 ? 2 : 1; }

// The layer count of a bonus level file, read from its text: the number of
// entries of multiErase2D of the LevelBonus on its root; -1, with `why`, when
// the file has no such list.
int countLayers(engine::Assets& assets, const std::string& resourcePath, std::string& why) {
    engine::LoadResult text = assets.load(resourcePath, engine::TextAsset::kKind);
    auto read = text.as<engine::TextAsset>();
    if (!read) {
        why = text.error.empty() ? resourcePath + ": cannot be read" : text.error;
        return -1;
    }
    std::string error;
    auto doc = engine::parseJsonText(read->text(), resourcePath, error, true);
    if (!doc) {
        why = error;
        return -1;
    }
    const nlohmann::json* objects = doc->is_object() && doc->contains("objects") ? &(*doc)["objects"] : nullptr;
    // Only a file with exactly one root object is accepted, and the first LevelBonus found on it
    // decides: if its list is absent or empty, the file counts as unfit even if a further
    // component has layers.
    if (objects && objects->is_array() && objects->size() == 1 && (*objects)[0].is_object()) {
        const nlohmann::json& root = (*objects)[0];
        if (auto components = root.find("components"); components != root.end() && components->is_array())
            for (const nlohmann::json& component : *components)
                if (component.is_object() && component.value("type", "") == "LevelBonus") {
                    auto layers = component.find("multiErase2D");
                    if (layers != component.end() && layers->is_array() && !layers->empty())
                        return static_cast<int>(layers->size());
                    why = resourcePath + ": the LevelBonus on its root lists no layers (multiErase2D)";
                    return -1;
                }
    }
    why = resourcePath + " has no LevelBonus on its root";
    return -1;
}

}  // namespace

void BonusLevelManager::start() {
    started_ = true;
    // The area's button only with the bonus switch on.
    setButton(btnshow, bonusSwitchOn());
    // The frame waits at a third of its size.
    if (engine::GameObject* frame = graphic.get()) {
        startGPSize = frame->transform().localScale();
        frame->transform().setLocalScale(startGPSize * (1.0f / 3.0f));
    }
    // The record; its first build takes the layer counts from the bonus level
    // files, which are read as text here: their pictures are drawn only for
    // the bonus levels that are unlocked, on the loading threads.
    loadDatabase();
    // Both lists get one slot per database entry, in database order, so one index serves the
    // database, the built levels and their loads. A slot in levelBonus stays null until
    // ensureLevel() fills it.
    levelBonus.assign(database.levelBonusDatas.size(), {});
    loads_.assign(database.levelBonusDatas.size(), {});
    // Needs the database with its layer counts already filled in, since a first record is built
    // from them.
    levelBonusSave = DataManager::GetLevelUnlockSave(database);
    reconcileSave();
    // After reconcileSave(), so that entries just added for missing levels can be unlocked in the
    // same pass.
    if (unlockEarned()) save();
    for (int i = 0; i < static_cast<int>(loads_.size()); ++i)
        if (isUnlocked(i)) requestLevel(i);
    // The wait runs as a routine, so start() returns while files are still being read. A call that
    // comes sooner, such as Show(), does the same preparation itself.
    startRoutine(readyWhenLoaded());
}

engine::Routine BonusLevelManager::readyWhenLoaded() {
    for (std::size_t i = 0; i < loads_.size(); ++i)
        if (loads_[i].isValid()) co_await loads_[i];
    // Does nothing if an earlier call has already made the area ready.
    ensureReady();
}

void BonusLevelManager::requestLevel(int index) {
    // A repeated request is harmless: a level that is already built or whose load is still held is
    // passed over, so callers can simply ask for every unlocked index.
    if (index < 0 || index >= static_cast<int>(loads_.size()) || levelAt(index) || loads_[index].isValid()) return;
    const LevelBonusData& data = database.levelBonusDatas[static_cast<std::size_t>(index)];
    if (data.levelObject.layerAmount <= 0) return;  // its file was found unfit; said so already
    if (engine::Assets* assets = engine().service<engine::Assets>())
        loads_[static_cast<std::size_t>(index)] =
            assets->loadResourceAsync(data.levelObject.assetKey, engine::ObjectTemplate::kKind);
}

// Runs its body once. Before start() there is no record or slot list to work on, so the call
// leaves ready_ unset and a later one does the work.
void BonusLevelManager::ensureReady() {
    if (!started_ || ready_) return;
    // Set before the work, so that a call coming back in from one of the steps below cannot
    // subscribe the buttons a second time.
    ready_ = true;
    const int stored = DataManager::currentLevelBonus();
    currentIndex = stored;
    for (int i = 0; i < static_cast<int>(loads_.size()); ++i)
        if (isUnlocked(i)) ensureLevel(i);
    // Browsing; and the back key closes the area as its close button does
    // (when the area's UI is a panel of the scene's back stack).
    engine::Ref<BonusLevelManager> self(this);
    if (UIPopup* popup = levelBonusPopup.get())
        if (auto* back = popup->getComponent<BackObj>())
            back->actionDoOff = [self] {
                // After the panel's own close step, not inside it.
                if (BonusLevelManager* m = self.get())
                    m->engine().callDeferred([self] {
                        // Looked up and tested again, because the manager may have been destroyed
                        // or the area closed between the back key and this deferred call.
                        if (BonusLevelManager* later = self.get(); later && later->isShown()) later->Close();
                    });
            };
    if (engine::Button* left = btnNextLeft.get())
        leftClick_ = left->onClick.subscribe([self] {
            if (BonusLevelManager* m = self.get()) m->OnClickNextLeft();
        });
    if (engine::Button* right = btnNextRight.get())
        rightClick_ = right->onClick.subscribe([self] {
            if (BonusLevelManager* m = self.get()) m->OnClickNextRight();
        });
    // A negative stored number matches no slot, so every built level is then switched off.
    activateOnly(stored);
    // No browsing from the first, nothing to browse with one, no area without any.
    if (stored == 0) setButton(btnNextLeft, false);
    const int unlocked = unlockedCount();
    if (unlocked == 0) {
        setButton(btnshow, false);
        setButton(btnNextLeft, false);
        setButton(btnNextRight, false);
    } else if (unlocked == 1) {
        setButton(btnNextLeft, false);
        setButton(btnNextRight, false);
    }
    // Negative means that no bonus level has been earned yet, so there is no entry to set the
    // tools for.
    if (stored < 0) return;
    ToolStep(stored);
}

// The click handlers also hold the manager through a Ref, so one that still ran after this would
// find null and do nothing.
void BonusLevelManager::onDestroy() {
    if (engine::Button* left = btnNextLeft.get()) left->onClick.unsubscribe(leftClick_);
    if (engine::Button* right = btnNextRight.get()) right->onClick.unsubscribe(rightClick_);
}

void BonusLevelManager::loadDatabase() {
    // Emptied first, so that each early return below leaves a database without levels; start()
    // then sizes its lists to zero and the rest has nothing to loop over.
    database = {};
    if (levelBonusDatabase.empty()) {
        engine::logWarning("BonusLevelManager: no bonus database is set; there are no bonus levels");
        return;
    }
    engine::Assets* assets = engine().service<engine::Assets>();
    if (!assets) {
        engine::logError("BonusLevelManager: no asset service to read " + levelBonusDatabase);
        return;
    }
    std::string error;
    auto read = assets->loadAs<LevelBonusDatabaseAsset>(levelBonusDatabase, &error);
    if (!read) {
        engine::logError("BonusLevelManager: the bonus database cannot be read, there are no bonus levels: " +
                         error);
        return;
    }
    database = read->database();
    for (LevelBonusData& data : database.levelBonusDatas) {
        std::string why;
        const int layers = countLayers(*assets, data.levelObject.assetKey, why);
        if (layers < 0)
            engine::logError("BonusLevelManager: " + why + "; that bonus level is left out");
        // Zero marks a level whose file is unfit. The entry stays in the list so that the indexes
        // of the levels after it do not shift; requestLevel(), ensureLevel() and reconcileSave()
        // test for it and skip the level.
        data.levelObject.layerAmount = std::max(0, layers);
    }
}

// Returns the built level at this index, building it on first need. Null means the index is out of
// range, the file is unfit or the copy could not be made, so callers have to test the result.
LevelBonus* BonusLevelManager::ensureLevel(int index) {
    if (LevelBonus* made = levelAt(index)) return made;
    if (index < 0 || index >= static_cast<int>(levelBonus.size())) return nullptr;
    const LevelBonusData& data = database.levelBonusDatas[static_cast<std::size_t>(index)];
    engine::Assets* assets = engine().service<engine::Assets>();
    if (!assets || data.levelObject.layerAmount <= 0) return nullptr;
    // The copy comes from the file read on a loading thread (waited for if it
    // is not in yet).
    engine::InstantiateOptions options;
    options.parent = spawnPoint.get();
    engine::GameObject* copy = assets->instantiate(data.levelObject.assetKey, options);
    // Let go only after the copy is made, because the copy comes from what this load brought in.
    // It is released when the copy failed too.
    loads_[static_cast<std::size_t>(index)].release();
    if (!copy) return nullptr;
    LevelBonus* level = copy->getComponent<LevelBonus>();
    if (!level) {
        engine::logError("BonusLevelManager: " + data.levelObject.assetKey +
                         " has no LevelBonus on its root; that bonus level is left out");
        engine().destroy(*copy);
        return nullptr;
    }
    // A new level stays hidden until activateOnly() picks it; otherwise levels built in advance
    // would show on top of each other.
    copy->setActive(false);
    engine::Ref<BonusLevelManager> self(this);
    // Called when the player finishes a layer; the Ref covers a level that outlives the manager.
    level->completeOnLayer = [self] {
        if (BonusLevelManager* m = self.get()) m->OnLevelCompleteOnLayer();
    };
    levelBonus[static_cast<std::size_t>(index)].reset(level);
    // The saved count is of layers still to erase, so the picture resumes where the player left
    // it.
    if (const LevelBonusSaveInfo* info = entry(index)) level->LoadLayerData(info->layerAmount);
    return level;
}

void BonusLevelManager::reconcileSave() {
    // The record must hold one entry per bonus level that agrees with it: a
    // record rebuilt empty after it was found damaged, or one from a build
    // with fewer bonus levels, gets the missing entries as a fresh install
    // has them; stored layer counts beyond a level's layers are cut down.
    bool changed = false;
    for (std::size_t i = 0; i < database.levelBonusDatas.size(); ++i) {
        const LevelBonusData& data = database.levelBonusDatas[i];
        // A bonus level whose file is unfit has no layer count to go by: its
        // entry is kept as it is for a build that has the file.
        if (data.levelObject.layerAmount <= 0) continue;
        LevelBonusSaveInfo* info = levelBonusSave.GetLevelBonusSaveInfo(data.level);
        if (!info) {
            LevelBonusSaveInfo fresh;
            fresh.level = data.level;
            fresh.layerAmount = data.levelObject.layerAmount;
            fresh.eraserAmount = startErasers(i);
            // Adding an entry may move the others, so info must not be used past this point; the
            // next round looks its entry up anew.
            levelBonusSave.levelBonusSaveInfos.push_back(fresh);
            changed = true;
            continue;
        }
        // For a level with 5 layers, a stored 7 becomes 5 and a stored -2 becomes 0. Erasers have
        // only a lower limit, since rewards can add any number of them.
        const int layers = std::clamp(info->layerAmount, 0, data.levelObject.layerAmount);
        const int erasers = std::max(0, info->eraserAmount);
        if (layers != info->layerAmount || erasers != info->eraserAmount) {
            engine::logWarning("stored preference \"LevelBonusSave\": bonus level " + std::to_string(data.level) +
                               " holds " + std::to_string(info->layerAmount) + " layers and " +
                               std::to_string(info->eraserAmount) + " erasers; read as " + std::to_string(layers) +
                               " and " + std::to_string(erasers));
            info->layerAmount = layers;
            info->eraserAmount = erasers;
            changed = true;
        }
        // No layer left to erase: the picture is done, whatever the flag says.
        if (info->layerAmount <= 0 && !info->isComplete) {
            info->isComplete = true;
            changed = true;
        }
    }
    if (changed) save();
}

// Only ever unlocks, and reports whether anything changed so that the caller knows to save. With a
// stored number of 2, levels 0, 1 and 2 are unlocked; with -1, none.
bool BonusLevelManager::unlockEarned() {
    // Every bonus level up to the stored number has been earned; one whose
    // unlock was cut short (the game closed between the solve and Next)
    // unlocks here instead of being lost.
    bool changed = false;
    const int earned = DataManager::currentLevelBonus();
    for (auto& info : levelBonusSave.levelBonusSaveInfos)
        if (info.level >= 0 && info.level <= earned && !info.isUnlock) {
            info.isUnlock = true;
            changed = true;
        }
    return changed;
}

// The lookup is by level number, yet callers pass a list index, so a level's number in the
// database has to equal its place there. Null when the record has no such entry.
LevelBonusSaveInfo* BonusLevelManager::entry(int index) { return levelBonusSave.GetLevelBonusSaveInfo(index); }

LevelBonus* BonusLevelManager::levelAt(int index) const {
    if (index < 0 || index >= static_cast<int>(levelBonus.size())) return nullptr;
    return levelBonus[static_cast<std::size_t>(index)].get();
}

bool BonusLevelManager::isUnlocked(int index) const {
    const LevelBonusSaveInfo* info = levelBonusSave.GetLevelBonusSaveInfo(index);
    return info && info->isUnlock;
}

int BonusLevelManager::unlockedCount() const {
    // Counts saved entries, so it gives the right number before any level has been built.
    return static_cast<int>(std::count_if(levelBonusSave.levelBonusSaveInfos.begin(),
                                          levelBonusSave.levelBonusSaveInfos.end(),
                                          [](const LevelBonusSaveInfo& info) { return info.isUnlock; }));
}

// Shows the level at this index and hides the other built ones. Slots not built yet are skipped,
// and an index outside the list hides them all.
void BonusLevelManager::activateOnly(int index) {
    for (std::size_t i = 0; i < levelBonus.size(); ++i)
        if (LevelBonus* level = levelBonus[i].get()) level->gameObject().setActive(static_cast<int>(i) == index);
}

void BonusLevelManager::setButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.get()) b->gameObject().setActive(shown);
}

void BonusLevelManager::setTools(bool shown) {
    if (LevelController* controller = currentLevelBonus.get()) controller->SetActiveButtonEraser(shown);
}

// Sets the eraser controls for one bonus level from its saved entry. The player gets either the
// eraser tool, or the button that earns an eraser, or neither when the level is complete or has no
// entry.
void BonusLevelManager::ToolStep(int index) {
    LevelBonus* level = ensureLevel(index);
    // Set before the branches, because setTools() acts on the controller held here. It is cleared
    // when the level could not be built, and setTools() then does nothing.
    currentLevelBonus.reset(level ? level->getComponent<LevelController>() : nullptr);
    const LevelBonusSaveInfo* info = entry(index);
    if (!info) {
        setButton(btnAddEraser, false);
        setTools(false);
    } else if (info->isComplete) {
        setButton(btnAddEraser, false);
        setTools(false);
        if (level) level->UnLockLevel();
    } else if (info->eraserAmount <= 0) {
        setButton(btnAddEraser, true);
        setTools(false);
    } else {
        setButton(btnAddEraser, false);
        setTools(true);
    }
    refreshLabels();
}

void BonusLevelManager::Show() {
    ensureReady();
    const int stored = DataManager::currentLevelBonus();
    // Covers both a negative number, before the first unlock, and a number past the end, for
    // instance when the database could not be read and the list is empty.
    if (stored < 0 || stored >= static_cast<int>(levelBonus.size())) {
        engine::logWarning("BonusLevelManager: no bonus level is unlocked to show");
        return;
    }
    ensureLevel(stored);
    // From here on the normal game's canvas, masks and level are switched off; Close() has to undo
    // whatever is hidden here.
    if (engine::Canvas* canvas = canvasUI.get()) canvas->setEnabled(false);
    currentIndex = stored;
    if (engine::GameObject* frame = graphic.get()) {
        frame->setActive(true);
        // Grows the frame from the third of its size, set by start() or Close(), back to the size
        // that start() stored.
        engine::Tweens::of(engine())
            .scale(*frame, startGPSize, kOpenSeconds)
            .ease(engine::Ease::Spring);
    }
    if (engine::SpriteRenderer* m = mask.get()) m->setEnabled(false);
    if (engine::SpriteMask* m = mask1.get()) m->setEnabled(false);
    if (LevelManager* levels = LevelManager::Instance())
        if (LevelBase* normal = levels->CurrentLevel.get()) normal->gameObject().setActive(false);
    activateOnly(stored);
    if (stored <= 0) setButton(btnNextLeft, false);
    if (unlockedCount() <= 1) {
        setButton(btnNextLeft, false);
        setButton(btnNextRight, false);
    } else {
        // The area opens on the latest earned level, so browsing can only go back. With levels 0
        // to 2 unlocked it opens on 2, with the left button shown and the right one hidden.
        setButton(btnNextLeft, stored > 0);
        setButton(btnNextRight, false);
    }
    ToolStep(stored);
    if (UIPopup* popup = levelBonusPopup.get()) popup->Show();
    shown_ = true;
    engine::traceEvent("popup", {{"name", "BonusLevelManager"}, {"action", "show"}});
    trace("open");
}

void BonusLevelManager::Close() {
    ensureReady();
    setButton(btnshow, true);
    if (engine::Canvas* canvas = canvasUI.get()) canvas->setEnabled(true);
    if (engine::GameObject* frame = graphic.get()) {
        frame->setActive(false);
        // Put back to a third so that the next Show() has something to grow from.
        frame->transform().setLocalScale(startGPSize * (1.0f / 3.0f));
    }
    if (engine::SpriteRenderer* m = mask.get()) m->setEnabled(true);
    if (engine::SpriteMask* m = mask1.get()) m->setEnabled(true);
    if (UIPopup* popup = levelBonusPopup.get()) popup->Hide();
    shown_ = false;
    engine::traceEvent("popup", {{"name", "BonusLevelManager"}, {"action", "hide"}});
    trace("close");
    LevelManager* levels = LevelManager::Instance();
    // Show() switched the normal level's object off and nothing here switches it on again; the
    // return to normal play is left to InitLevel().
    if (levels) levels->InitLevel();
    if (isFirstShow) {
        // Cleared before the notification, so that a listener that ends up in Close() again does
        // not cause a second one. Later closings skip this block.
        isFirstShow = false;
        if (levels) {
            levels->isShowTutorial = false;
            levels->timePlay = 0;
        }
        Observer::Instance().Notify(ObserverName::ON_CLOSE_LEVEL_BONUS);
    }
}

void BonusLevelManager::OnClickNextLeft() {
    ensureReady();
    // Also covers -1, when nothing is unlocked, so currentIndex is never taken below zero here.
    if (currentIndex <= 0) return;
    --currentIndex;
    ensureLevel(currentIndex);
    // The level just left lies to the right and was on display, so the way back is open. Going
    // from 1 to 0 shows the right button and then hides the left one.
    setButton(btnNextRight, true);
    activateOnly(currentIndex);
    ToolStep(currentIndex);
    if (currentIndex <= 0) setButton(btnNextLeft, false);
    trace("browse");
}

void BonusLevelManager::OnClickNextRight() {
    ensureReady();
    // Only onto an unlocked bonus level: the button is hidden before any other.
    if (!isUnlocked(currentIndex + 1) || !ensureLevel(currentIndex + 1)) return;
    setButton(btnNextLeft, true);
    ++currentIndex;
    activateOnly(currentIndex);
    ToolStep(currentIndex);
    // Looks one level further and builds it, still hidden, so the button appears only if the next
    // click can succeed. Arriving at 1 with 0 to 2 unlocked keeps it; arriving at 2 hides it.
    setButton(btnNextRight, isUnlocked(currentIndex + 1) && ensureLevel(currentIndex + 1));
    trace("browse");
}

void BonusLevelManager::AddEraserAmount() {
    ensureReady();
    Tovani::Ads::Advertisements* ads = Tovani::Ads::Advertisements::Instance();
    if (!ads) return;
    // The video's answer comes through a callback and the player may have browsed on by then, so
    // the reward goes to the level that was on display when it was asked for.
    const int index = currentIndex;
    engine::Ref<BonusLevelManager> self(this);
    ads->ShowRewardedVideo(
        [self, index](bool rewarded) {
            BonusLevelManager* m = self.get();
            // Only an earned reward gives the eraser; a video that could not
            // be shown leaves the button for another try.
            if (!m || !rewarded) return;
            LevelBonusSaveInfo* info = m->entry(index);
            if (!info) return;
            info->eraserAmount += 1;
            m->save();
            // The controls belong to the level now on display. If that is another one, they stay
            // as they are, and ToolStep() sets them on the player's return.
            if (index == m->currentIndex) {
                m->setTools(true);
                m->setButton(m->btnAddEraser, false);
            }
            m->refreshLabels();
            m->trace("eraser");
        },
        kEraserPlacement);
}

// Takes one layer and one eraser off the displayed level's entry. With 3 layers and 2 erasers, the
// first call leaves 2 and 1, and the second leaves 1 and 0, which puts the tool away and offers
// the button for another eraser.
void BonusLevelManager::OnLevelCompleteOnLayer() {
    engine::log("Complete One Layer");
    // Uses currentIndex rather than asking which level called; this holds because activateOnly()
    // leaves only that level active.
    LevelBonusSaveInfo* info = entry(currentIndex);
    if (!info) return;
    info->layerAmount = std::max(0, info->layerAmount - 1);
    info->eraserAmount = std::max(0, info->eraserAmount - 1);
    // Comes before the eraser test, since the last layer may take the last eraser with it.
    if (info->layerAmount <= 0) {
        info->isComplete = true;
        setButton(btnAddEraser, false);
        setTools(false);
    } else if (info->eraserAmount <= 0) {
        setButton(btnAddEraser, true);
        setTools(false);
    }
    // Stored after every layer, so closing the game costs no finished layer.
    save();
    refreshLabels();
    trace(info->isComplete ? "complete" : "layer");
}

void BonusLevelManager::UnLockNewLevelBonus() {
    ensureReady();
    LevelBonusSaveInfo* info = entry(DataManager::currentLevelBonus());
    // Read before the next line sets the flag, or a fresh unlock would look like no change and not
    // be saved.
    bool changed = info && !info->isUnlock;
    if (info) info->isUnlock = true;
    // unlockEarned() stands on the left so that it always runs; on the right of || it would be
    // skipped whenever changed was already true.
    changed = unlockEarned() || changed;
    if (changed) save();
    // Its pictures are drawn on a loading thread while the next level loads.
    for (int i = 0; i < static_cast<int>(loads_.size()); ++i)
        if (isUnlocked(i)) requestLevel(i);
}

bool BonusLevelManager::CheckCanUnlockNextLevelBonus() {
    ensureReady();
    return DataManager::currentLevelBonus() < static_cast<int>(levelBonusSave.levelBonusSaveInfos.size());
}

void BonusLevelManager::save() { DataManager::StringLevelBonus(levelBonusSave); }

void BonusLevelManager::refreshLabels() {
    const int count = static_cast<int>(levelBonus.size());
    if (engine::Text* title = labelTitle.get())
        title->setText("BONUS " + std::to_string(currentIndex + 1) + " / " + std::to_string(count));
    if (engine::Text* erasers = labelErasers.get()) {
        const LevelBonusSaveInfo* info = entry(currentIndex);
        // Blank without an entry, "done" for a completed level, otherwise the erasers left, such
        // as "x 2".
        erasers->setText(!info ? "" : info->isComplete ? "done" : "x " + std::to_string(info->eraserAmount));
    }
}

// Reports the state of the displayed level, so callers trace after they have changed the entry.
// Without an entry the counts are 0 and the flags false.
void BonusLevelManager::trace(const char* action) {
    const LevelBonusSaveInfo* info = entry(currentIndex);
    engine::traceEvent("bonus", {{"action", action},
                                 {"index", currentIndex},
                                 {"layersLeft", info ? info->layerAmount : 0},
                                 {"erasers", info ? info->eraserAmount : 0},
                                 {"unlocked", info && info->isUnlock},
                                 {"complete", info && info->isComplete}});
}
