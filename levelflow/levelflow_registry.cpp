#include "levelflow/levelflow_registry.h"

#include "levelflow/game_manager.h"
#include "levelflow/level_base.h"
#include "levelflow/level_controller.h"
#include "levelflow/level_manager.h"
#include "levelflow/mask_manager.h"
#include "levelflow/no_level_notice.h"
#include "levelflow/standins/bonus_level_manager_standin.h"
#include "levelflow/standins/main_popup_standin.h"
#include "levelflow/standins/tool_popup_standin.h"
#include "levelflow/standins/transition_popup_standin.h"
#include "levelflow/standins/ui_manager_standin.h"
#include "levelflow/standins/win_popup_standin.h"
#include "levelflow/tap_to_win_level.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/render/sprite_renderer.h"

void registerLevelflowComponents(engine::ComponentRegistry& registry) {
    registerLevelTypes(registry);
    registry.registerEnum<Mode>("Mode", {{"Normal", Mode::Normal}, {"Draw", Mode::Draw}});
    registry.registerEnum<GAME_STATE>(
        "GAME_STATE", {{"IDLE", GAME_STATE::IDLE}, {"PLAYING", GAME_STATE::PLAYING}});

    // Win::data holds DataAnimation records: registerEffectsComponents() must run first.
    registry.registerRecord<Win>("Win")
        .field("data", &Win::data)
        .callbacks("winAction", &Win::winAction);
    registry.registerRecord<LevelTable>("LevelTable")
        .field("levelKeys", &LevelTable::levelKeys)
        .field("fallback", &LevelTable::fallback)
        .field("RandomLevel", &LevelTable::RandomLevel)
        .field("sort", &LevelTable::sort);

    registry.add<LevelManager>("LevelManager")
        .field("levelTable", &LevelManager::levelTable)
        .field("winData", &LevelManager::winData)
        .field("levelRate", &LevelManager::levelRate)
        .field("levelShowLevelBonus", &LevelManager::levelShowLevelBonus)
        .op("CheckConnect", &LevelManager::CheckConnect)
        .op("InitLevel", &LevelManager::InitLevel)
        .op("LoadNewLevel", &LevelManager::LoadNewLevel)
        .op("JumpToLevel", &LevelManager::JumpToLevel);
    registry.add<NoLevelNotice>("NoLevelNotice");
    registry.add<MaskManager>("MaskManager")
        .ref("mask", &MaskManager::mask)
        .field("graphic", &MaskManager::graphic);

    registry.add<LevelBase>("LevelBase")
        .field("levelType", &LevelBase::levelType)
        .field("title", &LevelBase::title)
        .field("titleWin", &LevelBase::titleWin)
        .field("tileHint", &LevelBase::tileHint)
        .field("delayWin", &LevelBase::delayWin)
        .ref("hintObj", &LevelBase::hintObj)
        .ref("tick", &LevelBase::tick)
        .ref("falseIcon", &LevelBase::falseIcon)
        .op("CompleteLevel", &LevelBase::CompleteLevel)
        .op("ShowHint", &LevelBase::ShowHint)
        .op("Warning", &LevelBase::Warning)
        .op("Success", &LevelBase::Success)
        .op("FindTick", &LevelBase::FindTick);
    registry.add<TapToWinLevel>("TapToWinLevel").base<LevelBase>();

    registry.add<LevelController>("LevelController")
        .callbacks("actionPointerDown", &LevelController::actionPointerDown)
        .callbacks("actionPointerUp", &LevelController::actionPointerUp)
        .ref("itemDrags", &LevelController::itemDrags)
        .ref("levelBase", &LevelController::levelBase)
        .ref("levelDraw", &LevelController::levelDraw)
        .ref("erase2D", &LevelController::erase2D)
        .field("isMultiErase", &LevelController::isMultiErase)
        .ref("erase2Ds", &LevelController::erase2Ds)
        .ref("falseIcon", &LevelController::falseIcon)
        .field("radiusClick", &LevelController::radiusClick)
        .field("offset", &LevelController::offset)
        .field("mode", &LevelController::mode)
        .op("DrawMode", &LevelController::DrawMode)
        .op("SetActiveButtonEraser", &LevelController::SetActiveButtonEraser);

    registry.add<GameManager>("GameManager")
        .ref("cheatPanel", &GameManager::cheatPanel)
        .field("gameState", &GameManager::gameState)
        .ref("eraserSound", &GameManager::eraserSound)
        .field("isShowDebug", &GameManager::isShowDebug)
        .op("NextLevel", &GameManager::NextLevel);
}

void registerLevelflowStandins(engine::ComponentRegistry& registry) {
    registry.add<UIManager>("UIManager").ref("popupProperties", &UIManager::popupProperties);
    registry.add<MainPopup>("MainPopup").field("isInScene", &UIPopup::isInScene);
    registry.add<Tool>("Tool").field("isInScene", &UIPopup::isInScene);
    registry.add<WinPopup>("WinPopup")
        .field("isInScene", &UIPopup::isInScene)
        .ref("textWin", &WinPopup::textWin)
        .op("BtnNext", &WinPopup::BtnNext);
    registry.add<TransitionPopup>("TransitionPopup")
        .field("isInScene", &UIPopup::isInScene)
        .field("duration", &TransitionPopup::duration);
    registry.add<BonusLevelManager>("BonusLevelManager")
        .field("levelBonusCount", &BonusLevelManager::levelBonusCount)
        .op("Show", &BonusLevelManager::Show);
}
