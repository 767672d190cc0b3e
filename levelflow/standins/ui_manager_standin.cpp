/*
 * Cleans the list of scene popups and opens the HUD for a level. StartLevel shows MainPopup and
 * then Tool, both filled from the level manager's CurrentLevel; with no level they still open,
 * with an empty title and the Erase kind.
 */
#include "levelflow/standins/ui_manager_standin.h"

#include <set>

#include "levelflow/level_base.h"
#include "levelflow/level_manager.h"
#include "levelflow/standins/main_popup_standin.h"
#include "levelflow/standins/tool_popup_standin.h"
#include "platform/engine/core/log.h"
#include "progress/data_manager.h"

void UIManager::Init(std::function<void()> callback) {
    std::set<std::string> seen;
    std::vector<engine::Ref<UIPopup>> kept;
    for (auto& p : popupProperties) {
        if (!p) continue;
        // Popups are keyed by class name: the first of a type is kept, and later ones are logged
        // and dropped.
        if (!seen.insert(p->Type()).second) {
            engine::log("WARNING: Popup has duplicate");
            continue;
        }
        kept.push_back(p);
    }
    popupProperties = std::move(kept);
    // Called after the list is replaced, so the callback already sees the cleaned one.
    if (callback) callback();
}

void UIManager::StartLevel() {
    ShowMainUI();
    InitTool();
}

void UIManager::ShowMainUI() {
    LevelManager* manager = LevelManager::Instance();
    LevelBase* level = manager ? manager->CurrentLevel.get() : nullptr;
    // The stored display level counts from 0, so 2 gives "LEVEL 3".
    ShowPopup<MainPopup>(
        {std::string("LEVEL ") + std::to_string(DataManager::CurrentLevelDisplay() + 1),
         level ? level->title : std::string()});
}

void UIManager::HideMainUI() {
    HidePopup<MainPopup>();
}

void UIManager::InitTool() {
    LevelManager* manager = LevelManager::Instance();
    LevelBase* level = manager ? manager->CurrentLevel.get() : nullptr;
    ShowPopup<Tool>({level ? level->levelType : LevelType::Erase});
}

void UIManager::cantFind() {
    engine::log("Cant Find Popup");
}
