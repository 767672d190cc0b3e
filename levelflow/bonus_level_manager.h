#pragma once
// The bonus area of the main scene: every bonus level lives here, copied from
// the bonus database when the scene starts. The area opens over the normal
// level when a bonus level unlocks (the level manager asks) or from its own
// button; left and right browse the unlocked bonus levels; closing it starts
// the normal level again. Each finished layer uses one eraser; with none left
// the tools hide and a rewarded video ("Level Bonus") gives one more. What is
// left of each bonus level is kept in the save record "LevelBonusSave".
//
// Every change writes a trace event of kind "bonus" with "action" (open,
// close, browse, layer, eraser, complete), "index" (the bonus level on show),
// "layersLeft", "erasers", "unlocked" and "complete"; opening and closing also
// write "popup" events named "BonusLevelManager".

#include <string>
#include <vector>

#include "core/singleton_mono_behavier.h"
#include "levelflow/level_bonus.h"
#include "levelflow/level_controller.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "progress/level_bonus_database.h"
#include "progress/level_bonus_save.h"

namespace engine {
class Button;
class Canvas;
class SpriteMask;
class SpriteRenderer;
class Text;
}  // namespace engine
class UIPopup;

class BonusLevelManager : public SingletonMonoBehavier<BonusLevelManager> {
public:
    // Seconds the area's frame takes to spring to full size.
    static constexpr float kOpenSeconds = 0.5f;
    // Placement of the rewarded video that gives one more eraser.
    static constexpr const char* kEraserPlacement = "Level Bonus";

    // The normal game UI; off while the area is shown.
    engine::Ref<engine::Canvas> canvasUI;
    // Parent of the bonus level copies.
    engine::Ref<engine::GameObject> spawnPoint;
    // The area's frame: a third of its size while closed, hidden after a close.
    engine::Ref<engine::GameObject> graphic;
    // The normal level's masks; off while the area is shown.
    engine::Ref<engine::SpriteRenderer> mask;
    engine::Ref<engine::SpriteMask> mask1;
    engine::Ref<engine::Button> btnNextLeft;
    engine::Ref<engine::Button> btnNextRight;
    // Opens the area.
    engine::Ref<engine::Button> btnshow;
    // One more eraser for a rewarded video.
    engine::Ref<engine::Button> btnAddEraser;
    // The area's own buttons and labels (a popup outside canvasUI), shown with the area.
    engine::Ref<UIPopup> levelBonusPopup;
    // Optional labels: which bonus level is on show, and its erasers left.
    engine::Ref<engine::Text> labelTitle;
    engine::Ref<engine::Text> labelErasers;
    // Resource path of the bonus database (kind "bonusdatabase").
    std::string levelBonusDatabase;

    // The save record, read when the manager starts.
    LevelBonusSave levelBonusSave;
    // The database as read (layer counts filled in from the copies).
    LevelBonusDatabase database;
    // Full scale of graphic, taken when the manager starts.
    engine::Vec3 startGPSize{1, 1, 1};
    // The bonus level copies, in database order; only unlocked bonus levels
    // are copied (the others stay empty until they unlock).
    std::vector<engine::Ref<LevelBonus>> levelBonus;
    // Input controller of the bonus level on show.
    engine::Ref<LevelController> currentLevelBonus;
    // The bonus level on show.
    int currentIndex = -1;
    // Set by the level manager when a bonus level has just unlocked.
    bool isFirstShow = false;
    // The area is open.
    bool isShown() const { return shown_; }
    // The files of the unlocked bonus levels are in and their copies made.
    bool isReady() const { return ready_; }

    // Opens the area on the stored current bonus level.
    void Show();
    // Closes the area and starts the normal level again.
    void Close();
    void OnClickNextLeft();
    void OnClickNextRight();
    // Asks for the rewarded video; when it is earned the bonus level on show gets one eraser.
    void AddEraserAmount();
    // The bonus level on show finished a layer.
    void OnLevelCompleteOnLayer();
    // Unlocks the entry at the stored currentLevelBonus (and any earned before it).
    void UnLockNewLevelBonus();
    // Stored currentLevelBonus is below the number of save entries.
    bool CheckCanUnlockNextLevelBonus();

    std::string typeName() const override { return "BonusLevelManager"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Routine readyWhenLoaded();
    // The copies of the unlocked bonus levels and the buttons as the stored
    // state has them; once, when their files are in (the first call that
    // needs them waits for the files).
    void ensureReady();
    void loadDatabase();
    // Starts reading the file of bonus level `index` on a loading thread.
    void requestLevel(int index);
    // The copy of bonus level `index`, made now if need be (null when its file is unfit).
    LevelBonus* ensureLevel(int index);
    void reconcileSave();
    bool unlockEarned();
    int unlockedCount() const;
    bool isUnlocked(int index) const;
    LevelBonusSaveInfo* entry(int index);
    LevelBonus* levelAt(int index) const;
    void activateOnly(int index);
    void ToolStep(int index);
    void setButton(const engine::Ref<engine::Button>& button, bool shown);
    void setTools(bool shown);
    void save();
    void refreshLabels();
    void trace(const char* action);

    bool shown_ = false;
    bool started_ = false;
    bool ready_ = false;
    std::vector<engine::AssetHandle> loads_;
    engine::SubscriptionId leftClick_ = 0, rightClick_ = 0;
};
