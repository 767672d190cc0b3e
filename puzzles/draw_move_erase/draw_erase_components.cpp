#include "puzzles/draw_move_erase/draw_erase_components.h"

#include "platform/engine/assets/registry.h"
#include "puzzles/draw_move_erase/erase.h"
#include "puzzles/draw_move_erase/erase2d.h"
#include "puzzles/draw_move_erase/item_draw.h"
#include "puzzles/draw_move_erase/level_draw.h"
#include "puzzles/draw_move_erase/level_erase.h"
#include "puzzles/draw_move_erase/level_moving.h"
#include "puzzles/draw_move_erase/level_multi_draw.h"
#include "puzzles/draw_move_erase/level_multi_erase.h"
#include "puzzles/draw_move_erase/line_color_change.h"
#include "puzzles/draw_move_erase/pencil_draw.h"
#include "puzzles/draw_move_erase/preview_line.h"

namespace {

void registerDraw(engine::ComponentRegistry& r) {
    // The draw and multi-draw levels share their win record.
    r.registerRecord<StrokeLevel::WinData>("StrokeLevel.WinData")
        .field("dataAnimation", &StrokeLevel::WinData::dataAnimation)
        .callbacks("winAction", &StrokeLevel::WinData::winAction);
    r.add<LevelDraw>("LevelDraw")
        .base<LevelBase>()
        .field("space", &LevelDraw::space)
        .field("minPoint", &LevelDraw::minPoint)
        .field("isConnect", &LevelDraw::isConnect)
        .field("start", &LevelDraw::start)
        .field("end", &LevelDraw::end)
        .field("rangeConnect", &LevelDraw::rangeConnect)
        .ref("lineRenderer", &LevelDraw::lineRenderer)
        .ref("preview", &LevelDraw::preview)
        .ref("collider2D", &LevelDraw::collider2D)
        .field("winData", &LevelDraw::winData)
        .op("CheckCorrect", &LevelDraw::CheckCorrect)
        .op("SetEnabled", &engine::Component::setEnabled);
    r.registerRecord<LevelMultiDraw::Data>("LevelMultiDraw.Data")
        .ref("col", &LevelMultiDraw::Data::col)
        .field("dataAnimation", &LevelMultiDraw::Data::dataAnimation);
    r.add<LevelMultiDraw>("LevelMultiDraw")
        .base<LevelBase>()
        .field("space", &LevelMultiDraw::space)
        .field("minPoint", &LevelMultiDraw::minPoint)
        .field("isConnect", &LevelMultiDraw::isConnect)
        .field("start", &LevelMultiDraw::start)
        .field("end", &LevelMultiDraw::end)
        .field("rangeConnect", &LevelMultiDraw::rangeConnect)
        .ref("lineRenderer", &LevelMultiDraw::lineRenderer)
        .ref("preview", &LevelMultiDraw::preview)
        .field("data", &LevelMultiDraw::data)
        .field("winData", &LevelMultiDraw::winData)
        .field("isSequence", &LevelMultiDraw::isSequence)
        .op("CheckCorrect", &LevelMultiDraw::CheckCorrect)
        .op("CheckWin", &LevelMultiDraw::CheckWin)
        .op("SetEnabled", &engine::Component::setEnabled);
    r.add<PreviewLine>("PreviewLine");
    r.add<LineColorChange>("LineColorChange")
        .ref("lineRender", &LineColorChange::lineRender)
        .field("temp", &LineColorChange::temp);
    r.add<PencilDraw>("PencilDraw")
        .ref("movePoints", &PencilDraw::movePoints)
        .ref("playSoundDraw", &PencilDraw::playSoundDraw)
        .ref("playSoundWin", &PencilDraw::playSoundWin)
        .callbacks("onComplete", &PencilDraw::onComplete)
        .op("Draw", &PencilDraw::Draw)
        .op("PlaySound", &PencilDraw::PlaySound)
        .op("PauseSound", &PencilDraw::PauseSound);
    r.add<ItemDraw>("ItemDraw").base<ItemDrag>().ref("iconSelectDraw", &ItemDraw::iconSelectDraw);
}

void registerErase(engine::ComponentRegistry& r) {
    r.add<Erase2D>("Erase2D")
        .field("zeroAlpha", &Erase2D::zeroAlpha)
        .field("erSize", &Erase2D::erSize)
        .field("offset", &Erase2D::offset)
        .field("autoScale", &Erase2D::autoScale)
        .field("isMask", &Erase2D::isMask)
        .ref("flashTool", &Erase2D::flashTool)
        .op("Check", &Erase2D::Check)
        .op("UpdateTexture", &Erase2D::UpdateTexture)
        .op("ClearAll", &Erase2D::ClearAll)
        .op("PauseSound", &Erase2D::PauseSound)
        .op("Flash", &Erase2D::Flash)
        .op("SetEnabled", &engine::Component::setEnabled);
    r.add<Erase>("Erase")
        .field("zeroAlpha", &Erase::zeroAlpha)
        .field("erSize", &Erase::erSize)
        .field("isTest", &Erase::isTest)
        .field("canDraw", &Erase::canDraw)
        .ref("meshCollider", &Erase::meshCollider)
        .op("Check", &Erase::Check)
        .op("ClearAll", &Erase::ClearAll)
        .op("SetEnabled", &engine::Component::setEnabled);

    r.registerRecord<EraseWinData>("LevelErase.WinData")
        .field("data", &EraseWinData::data)
        .callbacks("winAction", &EraseWinData::winAction);
    r.add<LevelErase>("LevelErase")
        .base<LevelBase>()
        .field("isMulti", &LevelErase::isMulti)
        .ref("erase2D", &LevelErase::erase2D)
        .ref("multiErase2D", &LevelErase::multiErase2D)
        .ref("erase", &LevelErase::erase)
        .field("targetRemove", &LevelErase::targetRemove)
        .field("winData", &LevelErase::winData);

    r.registerRecord<LevelMultiErase::CompleteData>("LevelMultiErase.CompleteData")
        .field("data", &LevelMultiErase::CompleteData::data)
        .callbacks("completeAction", &LevelMultiErase::CompleteData::completeAction);
    r.add<LevelMultiErase>("LevelMultiErase")
        .base<LevelBase>()
        .ref("multiErase2D", &LevelMultiErase::multiErase2D)
        .ref("erase", &LevelMultiErase::erase)
        .field("targetRemove", &LevelMultiErase::targetRemove)
        .field("winData", &LevelMultiErase::winData)
        .field("completeDatas", &LevelMultiErase::completeDatas);
}

void registerMoving(engine::ComponentRegistry& r) {
    using Move = LevelMoving::DataMove;
    r.registerRecord<LevelMoving::MoveAction>("LevelMoving.MoveAction")
        .callbacks("onCorrect", &LevelMoving::MoveAction::onCorrect)
        .callbacks("onClick", &LevelMoving::MoveAction::onClick)
        .callbacks("onRelease", &LevelMoving::MoveAction::onRelease);
    r.registerRecord<Move>("LevelMoving.DataMove")
        .ref("target", &Move::target)
        .field("pos", &Move::pos)
        .field("offsetCheck", &Move::offsetCheck)
        .field("correctable", &Move::correctable)
        .field("isInvert", &Move::isInvert)
        .field("isRelative", &Move::isRelative)
        .field("rewindPos", &Move::rewindPos)
        .field("dataAnimations", &Move::dataAnimations)
        .field("moveAction", &Move::moveAction);
    r.registerRecord<LevelMoving::WinData>("LevelMoving.WinData")
        .field("dataAnimation", &LevelMoving::WinData::dataAnimation)
        .callbacks("onComplete", &LevelMoving::WinData::onComplete);
    r.add<LevelMoving>("LevelMoving")
        .base<LevelBase>()
        .field("data", &LevelMoving::data)
        .field("winData", &LevelMoving::winData)
        .field("radiusClick", &LevelMoving::radiusClick)
        .field("radiusCorrect", &LevelMoving::radiusCorrect)
        .ref("hints", &LevelMoving::hints)
        .field("isAny", &LevelMoving::isAny)
        .field("isSequence", &LevelMoving::isSequence)
        .field("offsetItem", &LevelMoving::offsetItem)
        .op("SetEnabled", &engine::Component::setEnabled);
    // Move takes a 3D direction, which callback lists cannot pass: code calls it.
    r.add<MoveController>("MoveController").field("speed", &MoveController::speed);
    r.add<MoveFunction>("MoveFunction")
        .field("target", &MoveFunction::target)
        .field("duration", &MoveFunction::duration)
        .op("Move", &MoveFunction::Move);
}

}  // namespace

void registerDrawEraseComponents(engine::ComponentRegistry& registry) {
    registerDraw(registry);
    registerErase(registry);
    registerMoving(registry);
}
