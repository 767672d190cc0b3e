/*
 * Passes the request for the hand on to the HUD, and does nothing when there is no UI manager or
 * HUD popup.
 */
#include "levelflow/hint_tutorial.h"

#include "levelflow/level_base.h"
#include "levelflow/level_manager.h"
#include "ui/main_popup.h"
#include "ui/ui_manager.h"

void ShowHintTutorial() {
    if (UIManager* ui = UIManager::Instance())
        if (MainPopup* hud = ui->GetPopup<MainPopup>()) hud->ShowTutorial();
}

void ShowHintTutorialUnlessHinted() {
    LevelManager* manager = LevelManager::Instance();
    LevelBase* level = manager ? manager->CurrentLevel.get() : nullptr;
    // Without a manager or a current level the hand is still requested.
    if (level && level->isShowHint) return;
    ShowHintTutorial();
}
