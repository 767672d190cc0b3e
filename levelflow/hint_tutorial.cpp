#include "levelflow/hint_tutorial.h"

#include "levelflow/level_base.h"
#include "levelflow/level_manager.h"
#include "levelflow/standins/main_popup_standin.h"
#include "levelflow/standins/ui_manager_standin.h"

void ShowHintTutorial() {
    if (UIManager* ui = UIManager::Instance())
        if (MainPopup* hud = ui->GetPopup<MainPopup>()) hud->ShowTutorial();
}

void ShowHintTutorialUnlessHinted() {
    LevelManager* manager = LevelManager::Instance();
    LevelBase* level = manager ? manager->CurrentLevel.get() : nullptr;
    if (level && level->isShowHint) return;
    ShowHintTutorial();
}
