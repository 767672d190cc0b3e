/*
 * Binds the names used in asset files to C++ members, so that the engine can fill authored data
 * and callback lists can call operations. One function does it all in dependency order: enums
 * first, then the records, then the components whose fields hold them, with a base class ahead of
 * the types derived from it. The quoted strings are the asset side of the binding: a C++ member
 * can be renamed freely, but changing a string cuts off the assets that use it. State that exists
 * only during a run is left unregistered.
 */
#include "levelflow/levelflow_registry.h"

#include "levelflow/bonus_level_manager.h"
#include "levelflow/brain_label.h"
#include "levelflow/game_manager.h"
#include "levelflow/hint_button.h"
#include "levelflow/hint_popup.h"
#include "levelflow/level_base.h"
#include "levelflow/level_bonus.h"
#include "levelflow/level_controller.h"
#include "levelflow/level_manager.h"
#include "levelflow/mask_manager.h"
#include "levelflow/no_level_notice.h"
#include "levelflow/select_level_pop_up.h"
#include "levelflow/tap_to_win_level.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/render/sprite_mask.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_text.h"
#include "ui/ui_popup.h"

void registerLevelflowComponents(engine::ComponentRegistry& registry) {
    // Comes first because LevelBase's levelType field below is of this enum. Another module may
    // have registered it already, which the call tolerates; the registrations that follow make no
    // such check here.
    registerLevelTypes(registry);
    // "Draw" here is a Mode value used by LevelController's mode field, separate from the
    // LevelType value with the same spelling.
    registry.registerEnum<Mode>("Mode", {{"Normal", Mode::Normal}, {"Draw", Mode::Draw}});
    registry.registerEnum<GAME_STATE>(
        "GAME_STATE", {{"IDLE", GAME_STATE::IDLE}, {"PLAYING", GAME_STATE::PLAYING}});

    // Win::data holds DataAnimation records: registerEffectsComponents() must run first.
    registry.registerRecord<Win>("Win")
        .field("data", &Win::data)
        .callbacks("winAction", &Win::winAction);
    // Like Win, this record has to be known before LevelManager, which holds one of each by value
    // in levelTable and winData.
    registry.registerRecord<LevelTable>("LevelTable")
        .field("levelKeys", &LevelTable::levelKeys)
        .field("fallback", &LevelTable::fallback)
        .field("RandomLevel", &LevelTable::RandomLevel)
        .field("sort", &LevelTable::sort);

    // Only authored settings are bound. Progress through a run, such as index, isPlay, TotalPlay
    // and the load handles, stays out, so assets cannot preset it. Of the four operations,
    // JumpToLevel alone takes an argument, the int play position; the others take none.
    // CompleteLevel has no binding here, so a callback list reaches a solve through LevelBase's
    // operation of that name instead.
    registry.add<LevelManager>("LevelManager")
        .field("levelTable", &LevelManager::levelTable)
        .field("winData", &LevelManager::winData)
        .field("levelRate", &LevelManager::levelRate)
        .field("levelShowLevelBonus", &LevelManager::levelShowLevelBonus)
        .op("CheckConnect", &LevelManager::CheckConnect)
        .op("InitLevel", &LevelManager::InitLevel)
        .op("LoadNewLevel", &LevelManager::LoadNewLevel)
        .op("JumpToLevel", &LevelManager::JumpToLevel);
    // Bound by name alone: an asset can place the component but has no fields to set and no
    // operations to call.
    registry.add<NoLevelNotice>("NoLevelNotice");
    // The two calls follow the member types: mask is an engine::Ref to a renderer in the scene, so
    // it uses ref, while graphic is a vector of shared sprites and uses field. RandomMask is not
    // bound, so only C++ code can call it.
    registry.add<MaskManager>("MaskManager")
        .ref("mask", &MaskManager::mask)
        .field("graphic", &MaskManager::graphic);

    // Registered before TapToWinLevel and LevelBonus, which name it as their base. What is bound
    // here is the part common to level kinds, so a member that every level needs belongs here and
    // not in the derived entries.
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
        .op("FindTick", &LevelBase::FindTick)
        .op("ShowTick", &LevelBase::ShowTick);
    // Adds no fields or operations of its own; what an asset can set on it comes from the
    // LevelBase entry.
    registry.add<TapToWinLevel>("TapToWinLevel").base<LevelBase>();
    // Binds only what a bonus level adds to LevelBase. completeAction is a callback list, so it is
    // bound with callbacks, and its authored entries can call the operations registered in this
    // function.
    registry.add<LevelBonus>("LevelBonus")
        .base<LevelBase>()
        .field("materialOutline", &LevelBonus::materialOutline)
        .field("materialSplash", &LevelBonus::materialSplash)
        .ref("endGameSprite", &LevelBonus::endGameSprite)
        .ref("multiErase2D", &LevelBonus::multiErase2D)
        .field("targetRemove", &LevelBonus::targetRemove)
        .callbacks("completeAction", &LevelBonus::completeAction)
        .op("UnLockLevel", &LevelBonus::UnLockLevel);

    // Both the single erase2D and the list erase2Ds are bound, along with the isMultiErase flag,
    // so an asset can author either form. The mode field depends on the Mode enum registered at
    // the top.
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

    // gameState is authored by name, "IDLE" or "PLAYING", through the GAME_STATE enum registered
    // above.
    registry.add<GameManager>("GameManager")
        .ref("cheatPanel", &GameManager::cheatPanel)
        .field("gameState", &GameManager::gameState)
        .ref("eraserSound", &GameManager::eraserSound)
        .field("isShowDebug", &GameManager::isShowDebug)
        .op("NextLevel", &GameManager::NextLevel);

    // The hint popup derives from UIPopup: registerPopupComponents() must run first.
    registry.add<HintButton>("HintButton")
        .ref("ads", &HintButton::ads)
        .ref("hint", &HintButton::hint)
        .field("spriteAds", &HintButton::spriteAds)
        .field("spriteHint", &HintButton::spriteHint)
        .op("ChangeState", &HintButton::ChangeState)
        .op("SwitchIcon", &HintButton::SwitchIcon);
    registry.add<HintPopup>("HintPopup").base<UIPopup>().ref("text", &HintPopup::text);
    // One entry of the level list, a component in its own right with its own OnClick operation;
    // the popup that holds a slotPrefab is registered next.
    registry.add<SelectLevelSlot>("SelectLevelSlot")
        .ref("playSound", &SelectLevelSlot::playSound)
        .ref("uINormal", &SelectLevelSlot::uINormal)
        .ref("uICurrentLevel", &SelectLevelSlot::uICurrentLevel)
        .ref("uILock", &SelectLevelSlot::uILock)
        .ref("levelText", &SelectLevelSlot::levelText)
        .field("level", &SelectLevelSlot::level)
        .op("OnClick", &SelectLevelSlot::OnClick);
    // Derives from UIPopup as HintPopup does, so it too relies on the popup registrations having
    // run.
    registry.add<SelectLevelPopUp>("SelectLevelPopUp")
        .base<UIPopup>()
        .ref("scrollRect", &SelectLevelPopUp::scrollRect)
        .ref("parentSlot", &SelectLevelPopUp::parentSlot)
        .field("slotPrefab", &SelectLevelPopUp::slotPrefab)
        .op("Close", &SelectLevelPopUp::Close);
    registry.add<BrainLabel>("BrainLabel")
        .ref("brain", &BrainLabel::brain)
        .ref("iconTemplate", &BrainLabel::iconTemplate)
        .op("UpdateBrain", &BrainLabel::UpdateBrain);

    // Show, Close and the two OnClickNext operations are bound so that buttons can be wired to
    // them in assets; a handler missing from this list cannot be named by a callback list.
    registry.add<BonusLevelManager>("BonusLevelManager")
        .ref("canvasUI", &BonusLevelManager::canvasUI)
        .ref("spawnPoint", &BonusLevelManager::spawnPoint)
        .ref("graphic", &BonusLevelManager::graphic)
        .ref("mask", &BonusLevelManager::mask)
        .ref("mask1", &BonusLevelManager::mask1)
        .ref("btnNextLeft", &BonusLevelManager::btnNextLeft)
        .ref("btnNextRight", &BonusLevelManager::btnNextRight)
        .ref("btnshow", &BonusLevelManager::btnshow)
        .ref("btnAddEraser", &BonusLevelManager::btnAddEraser)
        .ref("levelBonusPopup", &BonusLevelManager::levelBonusPopup)
        .ref("labelTitle", &BonusLevelManager::labelTitle)
        .ref("labelErasers", &BonusLevelManager::labelErasers)
        .field("levelBonusDatabase", &BonusLevelManager::levelBonusDatabase)
        .op("Show", &BonusLevelManager::Show)
        .op("Close", &BonusLevelManager::Close)
        .op("OnClickNextLeft", &BonusLevelManager::OnClickNextLeft)
        .op("OnClickNextRight", &BonusLevelManager::OnClickNextRight)
        .op("AddEraserAmount", &BonusLevelManager::AddEraserAmount)
        .op("UnLockNewLevelBonus", &BonusLevelManager::UnLockNewLevelBonus);
}
