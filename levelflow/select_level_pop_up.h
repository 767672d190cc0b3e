#pragma once
// The level-select popup: one slot per level of the play order in a
// three-column grid that scrolls. Levels already solved show their normal
// look, the level being played is highlighted, the frontier level (solved
// count = its index) keeps the slot template's look and can be played, and
// the levels past it are locked. Tapping a reached slot other than the
// current one plays that level.
//
// The grid is rebuilt from the slot template on every Show, so opening the
// popup twice never doubles the slots. Choosing a level never changes the
// solved count.

#include <memory>
#include <string>
#include <vector>

#include "audio/play_sound.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_text.h"
#include "ui/ui_popup.h"

class SelectLevelSlot : public engine::Component {
public:
    engine::Ref<PlaySound> playSound;
    engine::Ref<engine::GameObject> uINormal;
    engine::Ref<engine::GameObject> uICurrentLevel;
    engine::Ref<engine::GameObject> uILock;
    engine::Ref<engine::Text> levelText;
    // The 0-based play position of the slot.
    int level = 0;

    // Stores the position and captions the slot "Level", a line break and level + 1.
    void LoadLevel(int value);
    void SetActiveNormalUI(bool active);
    void SetActiveLockUI(bool active);
    void SetActiveCurrentLevel(bool active);
    // The slot's click: plays its level unless it is locked or already being played.
    void OnClick();

    std::string typeName() const override { return "SelectLevelSlot"; }
};

class SelectLevelPopUp : public UIPopup {
public:
    // Columns of the grid; the scroll position counts rows of this many.
    static constexpr int kColumns = 3;

    // The scrolled content; its GridLayout gives the cell height and spacing.
    engine::Ref<engine::RectTransform> scrollRect;
    // Where the slots are made.
    engine::Ref<engine::GameObject> parentSlot;
    // Resource path of the slot template, read on the first Show unless
    // selectLevelSlot is already set.
    std::string slotPrefab;
    std::shared_ptr<const engine::ObjectTemplate> selectLevelSlot;
    // The slots shown now, in level order.
    std::vector<engine::Ref<SelectLevelSlot>> selectLevelSlots;

    // Raised when a level has been chosen (the HUD takes its hand away).
    static inline engine::Event<> onSelectLevel;

    // Rebuilds the grid and scrolls to the current level.
    void Show() override;
    // The topic "ON_SELECT_LEVEL": the popup goes away and onSelectLevel is raised.
    void OnSelectLevel(const std::any& data);
    // The close button and the back key.
    void Close();

    std::string typeName() const override { return "SelectLevelPopUp"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    void clearSlots();
    void scrollToCurrent(int currentLevel);
    bool observing_ = false;
};
