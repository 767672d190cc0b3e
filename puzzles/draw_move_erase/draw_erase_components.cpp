/*
 * Tells the component registry how the drawing, erasing and moving levels and their helper
 * components appear in asset files. Each group function registers plain records first and then the
 * components whose fields hold them, with field for values, ref for references, callbacks for
 * callback lists and op for methods that can be called by name. The two moving levels share most
 * of their layout, so templates describe the common part once and each level adds its own.
 * registerDrawEraseComponents() runs the four groups in turn.
 */
#include "puzzles/draw_move_erase/draw_erase_components.h"

#include "platform/engine/assets/registry.h"
#include "puzzles/draw_move_erase/erase.h"
#include "puzzles/draw_move_erase/erase2d.h"
#include "puzzles/draw_move_erase/item_draw.h"
#include "puzzles/draw_move_erase/level_draw.h"
#include "puzzles/draw_move_erase/level_erase.h"
#include "puzzles/draw_move_erase/level_moving.h"
#include "puzzles/draw_move_erase/level_moving_draw.h"
#include "puzzles/draw_move_erase/level_multi_draw.h"
#include "puzzles/draw_move_erase/level_multi_erase.h"
#include "puzzles/draw_move_erase/line_color_change.h"
#include "puzzles/draw_move_erase/pencil_draw.h"
#include "puzzles/draw_move_erase/preview_line.h"

namespace {

// Covers the levels played by drawing a line, along with the preview, colour, pencil and item
// components used for drawing.
void registerDraw(engine::ComponentRegistry& r) {
    // The draw and multi-draw levels share their win record.
    r.registerRecord<StrokeLevel::WinData>("StrokeLevel.WinData")
        .field("dataAnimation", &StrokeLevel::WinData::dataAnimation)
        .callbacks("winAction", &StrokeLevel::WinData::winAction);
    // The inherited part comes through base, so only the members particular to drawing are listed
    // here.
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
        .callbacks("wrongAction", &LevelDraw::wrongAction)
        .op("CheckCorrect", &LevelDraw::CheckCorrect)
        .op("SetEnabled", &engine::Component::setEnabled);
    // One drawing target: its own collider and animation. The list of these takes the place of the
    // single collider2D that LevelDraw has.
    r.registerRecord<LevelMultiDraw::Data>("LevelMultiDraw.Data")
        .ref("col", &LevelMultiDraw::Data::col)
        .field("dataAnimation", &LevelMultiDraw::Data::dataAnimation);
    // The stroke settings repeat the names used for LevelDraw, so a level file reads the same for
    // both. There is no wrongAction here, and CheckWin can be called apart from CheckCorrect.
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
    // Has nothing to author; it is registered so that objects in asset files can carry it.
    r.add<PreviewLine>("PreviewLine");
    r.add<LineColorChange>("LineColorChange")
        .ref("lineRender", &LineColorChange::lineRender)
        .field("temp", &LineColorChange::temp);
    // Draw and the two sound methods are ops, so a callback list in a level can drive the pencil
    // without code.
    r.add<PencilDraw>("PencilDraw")
        .ref("movePoints", &PencilDraw::movePoints)
        .ref("playSoundDraw", &PencilDraw::playSoundDraw)
        .ref("playSoundWin", &PencilDraw::playSoundWin)
        .callbacks("onComplete", &PencilDraw::onComplete)
        .op("Draw", &PencilDraw::Draw)
        .op("PlaySound", &PencilDraw::PlaySound)
        .op("PauseSound", &PencilDraw::PauseSound);
    // Adds a single reference to what ItemDrag has; the fields of that base are described in
    // registerDragComponents().
    r.add<ItemDraw>("ItemDraw").base<ItemDrag>().ref("iconSelectDraw", &ItemDraw::iconSelectDraw);
}

// Covers the two erasing components and the levels built on them.
void registerErase(engine::ComponentRegistry& r) {
    // Erase2D offers more by name than Erase below: UpdateTexture, PauseSound and Flash have no
    // counterpart there.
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
    // zeroAlpha and erSize go by the same names as in Erase2D, but each class has its own members,
    // so a change to one entry does not reach the other.
    r.add<Erase>("Erase")
        .field("zeroAlpha", &Erase::zeroAlpha)
        .field("erSize", &Erase::erSize)
        .field("isTest", &Erase::isTest)
        .field("canDraw", &Erase::canDraw)
        .ref("meshCollider", &Erase::meshCollider)
        .op("Check", &Erase::Check)
        .op("ClearAll", &Erase::ClearAll)
        .op("SetEnabled", &engine::Component::setEnabled);

    // The C++ type stands on its own, while its asset name places it under LevelErase; the string
    // is the name that files depend on.
    r.registerRecord<EraseWinData>("LevelErase.WinData")
        .field("data", &EraseWinData::data)
        .callbacks("winAction", &EraseWinData::winAction);
    // Lists erase2D, multiErase2D and erase side by side, with isMulti as a plain flag among them.
    // Unlike the drawing levels, it has no SetEnabled op.
    r.add<LevelErase>("LevelErase")
        .base<LevelBase>()
        .field("isMulti", &LevelErase::isMulti)
        .ref("erase2D", &LevelErase::erase2D)
        .ref("multiErase2D", &LevelErase::multiErase2D)
        .ref("erase", &LevelErase::erase)
        .field("targetRemove", &LevelErase::targetRemove)
        .field("winData", &LevelErase::winData);

    // Pairs animation data with a callback list; LevelMultiErase holds a list of these besides its
    // winData.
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

// The fields every moving entry has.
template <class Entry>
void entryFields(engine::FieldsOf<Entry>& r) {
    // Works by member name, not through a common base: an Entry type lacking one of these members
    // does not compile. A field added here becomes part of both LevelMoving.DataMove and
    // LevelMovingDraw.DataMove.
    r.ref("target", &Entry::target)
        .field("pos", &Entry::pos)
        .field("offsetCheck", &Entry::offsetCheck)
        .field("correctable", &Entry::correctable)
        .field("isInvert", &Entry::isInvert)
        .field("isRelative", &Entry::isRelative)
        .field("rewindPos", &Entry::rewindPos)
        .field("dataAnimations", &Entry::dataAnimations);
}

// The three callback lists that both kinds of move action have. LevelMovingDraw registers
// onDropCorrect separately, because LevelMoving's action has no such member.
template <class Actions>
void callbackFields(engine::FieldsOf<Actions>& r) {
    r.callbacks("onCorrect", &Actions::onCorrect)
        .callbacks("onClick", &Actions::onClick)
        .callbacks("onRelease", &Actions::onRelease);
}

// The fields every moving level has, after its entries and win record.
template <class Level>
void levelFields(engine::ComponentType<Level>& r) {
    // Instantiated for LevelMoving and LevelMovingDraw, so a field may be added here only if both
    // classes have it. SetEnabled is bound to the engine's own method, which lets a callback list
    // switch the level on or off.
    r.field("radiusClick", &Level::radiusClick)
        .field("radiusCorrect", &Level::radiusCorrect)
        .ref("hints", &Level::hints)
        .field("isAny", &Level::isAny)
        .field("isSequence", &Level::isSequence)
        .field("offsetItem", &Level::offsetItem)
        .op("SetEnabled", &engine::Component::setEnabled);
}

// Builds from the inside out: the action record, the entry that holds an action, the win record,
// then the level that holds them. A new nested record belongs ahead of the type that uses it.
void registerMoving(engine::ComponentRegistry& r) {
    using Move = LevelMoving::DataMove;
    // Kept in a variable because the helper takes a non-const reference, which a temporary cannot
    // bind to.
    auto actions = r.registerRecord<LevelMoving::MoveAction>("LevelMoving.MoveAction");
    callbackFields(actions);
    auto entry = r.registerRecord<Move>("LevelMoving.DataMove");
    entryFields(entry);
    // Added outside entryFields() because each level has its own MoveAction type.
    entry.field("moveAction", &Move::moveAction);
    r.registerRecord<LevelMoving::WinData>("LevelMoving.WinData")
        .field("dataAnimation", &LevelMoving::WinData::dataAnimation)
        .callbacks("onComplete", &LevelMoving::WinData::onComplete);
    auto level = r.add<LevelMoving>("LevelMoving");
    level.base<LevelBase>().field("data", &LevelMoving::data).field("winData", &LevelMoving::winData);
    levelFields(level);
    // Move takes a 3D direction, which callback lists cannot pass: code calls it.
    r.add<MoveController>("MoveController").field("speed", &MoveController::speed);
    // Move can be an op here, so a callback list can start the movement, with target and duration
    // taken from the fields.
    r.add<MoveFunction>("MoveFunction")
        .field("target", &MoveFunction::target)
        .field("duration", &MoveFunction::duration)
        .op("Move", &MoveFunction::Move);
}

// Follows the same steps as registerMoving(), with records of its own: the nested types share
// names with those of LevelMoving but are separate types, hence the different prefix in each
// string.
void registerMovingDraw(engine::ComponentRegistry& r) {
    using Draw = LevelMovingDraw;
    auto actions = r.registerRecord<Draw::MoveAction>("LevelMovingDraw.MoveAction");
    actions.callbacks("onDropCorrect", &Draw::MoveAction::onDropCorrect);
    callbackFields(actions);
    auto entry = r.registerRecord<Draw::DataMove>("LevelMovingDraw.DataMove");
    entryFields(entry);
    // What a drawn move needs beyond the common entry: a line renderer and a movePoint reference.
    entry.ref("lineRenderer", &Draw::DataMove::lineRenderer)
        .ref("movePoint", &Draw::DataMove::movePoint)
        .field("moveAction", &Draw::DataMove::moveAction);
    // Has one callback list more than the win record of LevelMoving, onItemShowAds.
    r.registerRecord<Draw::WinData>("LevelMovingDraw.WinData")
        .field("dataAnimation", &Draw::WinData::dataAnimation)
        .callbacks("onComplete", &Draw::WinData::onComplete)
        .callbacks("onItemShowAds", &Draw::WinData::onItemShowAds);
    auto level = r.add<Draw>("LevelMovingDraw");
    level.base<LevelBase>().field("data", &Draw::data).field("winData", &Draw::winData);
    levelFields(level);
    // Members that only this level has, added after the shared ones. The sound ops carry the same
    // names as those of PencilDraw but act on the level.
    level.ref("itemDrag", &Draw::itemDrag)
        .ref("pen", &Draw::pen)
        .field("delayShowItemAds", &Draw::delayShowItemAds)
        .op("SetColliderItemDrag", &Draw::SetColliderItemDrag)
        .op("PlaySound", &Draw::PlaySound)
        .op("PauseSound", &Draw::PauseSound);
}

}  // namespace

// A new component goes into the group of its mechanic, and any record it holds is registered
// before it.
void registerDrawEraseComponents(engine::ComponentRegistry& registry) {
    registerDraw(registry);
    registerErase(registry);
    registerMoving(registry);
    registerMovingDraw(registry);
}
