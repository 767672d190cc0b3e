#include "puzzles/choose_sort_find/find_pick_components.h"

#include "platform/engine/assets/registry.h"
#include "puzzles/choose_sort_find/item_glass.h"
#include "puzzles/choose_sort_find/item_slot_canvas.h"
#include "puzzles/choose_sort_find/level_find.h"
#include "puzzles/choose_sort_find/level_pick_item.h"
#include "puzzles/choose_sort_find/level_selection.h"
#include "puzzles/choose_sort_find/level_swipe.h"

void registerFindPickComponents(engine::ComponentRegistry& r) {
    if (!r.record(typeid(engine::Bounds)))
        r.registerRecord<engine::Bounds>("Bounds")
            .field("center", &engine::Bounds::center)
            .field("size", &engine::Bounds::size);

    r.registerRecord<LevelFind::DataFind>("LevelFind.DataFind")
        .ref("item", &LevelFind::DataFind::item)
        .callbacks("onCorrect", &LevelFind::DataFind::onCorrect);
    r.registerRecord<LevelFind::WinData>("LevelFind.WinData")
        .field("dataAnimation", &LevelFind::WinData::dataAnimation)
        .callbacks("onComplete", &LevelFind::WinData::onComplete);
    r.add<LevelFind>("LevelFind")
        .base<LevelBase>()
        .field("dataFinds", &LevelFind::dataFinds)
        .field("winData", &LevelFind::winData)
        .ref("glass", &LevelFind::glass)
        .field("radius", &LevelFind::radius)
        .field("bounds", &LevelFind::bounds)
        .field("boundsClick", &LevelFind::boundsClick)
        .op("CheckWin", &LevelFind::CheckWin);

    r.registerRecord<LevelPickItem::Data>("LevelPickItem.Data")
        .ref("item", &LevelPickItem::Data::item)
        .field("isCorrectable", &LevelPickItem::Data::isCorrectable)
        .field("anim", &LevelPickItem::Data::anim)
        .callbacks("onClick", &LevelPickItem::Data::onClick);
    r.registerRecord<LevelPickItem::WinData>("LevelPickItem.WinData")
        .field("dataAnimation", &LevelPickItem::WinData::dataAnimation)
        .callbacks("winAction", &LevelPickItem::WinData::winAction);
    r.add<LevelPickItem>("LevelPickItem")
        .base<LevelBase>()
        .field("data", &LevelPickItem::data)
        .field("winData", &LevelPickItem::winData)
        .field("isAny", &LevelPickItem::isAny)
        .field("canChoose", &LevelPickItem::canChoose)
        .op("SetDelayChoose", &LevelPickItem::SetDelayChoose);

    registerSwipeDirections(r);
    r.registerRecord<LevelSwipe::Data>("LevelSwipe.Data")
        .ref("item", &LevelSwipe::Data::item)
        .field("swipeDirection", &LevelSwipe::Data::swipeDirection)
        .field("isCorrectable", &LevelSwipe::Data::isCorrectable)
        .field("anim", &LevelSwipe::Data::anim)
        .callbacks("onClick", &LevelSwipe::Data::onClick);
    r.registerRecord<LevelSwipe::WinData>("LevelSwipe.WinData")
        .field("dataAnimation", &LevelSwipe::WinData::dataAnimation)
        .callbacks("winAction", &LevelSwipe::WinData::winAction);
    r.add<LevelSwipe>("LevelSwipe")
        .base<LevelBase>()
        .field("data", &LevelSwipe::data)
        .field("winData", &LevelSwipe::winData)
        .field("isAny", &LevelSwipe::isAny)
        .field("isSequence", &LevelSwipe::isSequence)
        .op("StartSwipe", &LevelSwipe::StartSwipe);

    r.add<SelectItem>("SelectItem")
        .field("isCorrect", &SelectItem::isCorrect)
        .field("isOnce", &SelectItem::isOnce)
        .field("interact", &SelectItem::interact)
        .ref("check", &SelectItem::check)
        .callbacks("selectEvent", &SelectItem::selectEvent)
        .field("dataAnimation", &SelectItem::dataAnimation)
        .field("needShowAds", &SelectItem::needShowAds)
        .field("delayAnim", &SelectItem::delayAnim)
        .op("SetInterect", &SelectItem::SetInterect);
    r.add<ItemDeselect>("ItemDeselect")
        .field("isCorrect", &ItemDeselect::isCorrect)
        .field("isOnce", &ItemDeselect::isOnce)
        .field("interact", &ItemDeselect::interact)
        .ref("check", &ItemDeselect::check)
        .callbacks("selectEvent", &ItemDeselect::selectEvent)
        .field("dataAnimation", &ItemDeselect::dataAnimation)
        .field("radiusClick", &ItemDeselect::radiusClick);
    r.add<ItemAction>("ItemAction")
        .ref("target", &ItemAction::target)
        .field("radiusCheck", &ItemAction::radiusCheck)
        .field("offset", &ItemAction::offset)
        .field("dataAnimations", &ItemAction::dataAnimations)
        .callbacks("onCorrect", &ItemAction::onCorrect);
    r.registerRecord<LevelSelection::CorrectAnimData>("LevelSelection.CorrectAnimData")
        .field("dataAnimation", &LevelSelection::CorrectAnimData::dataAnimation);
    r.registerRecord<LevelSelection::WinData>("LevelSelection.WinData")
        .field("dataAnimation", &LevelSelection::WinData::dataAnimation)
        .callbacks("onComplete", &LevelSelection::WinData::onComplete)
        .callbacks("showAdsOnWin", &LevelSelection::WinData::showAdsOnWin)
        .field("delayShow", &LevelSelection::WinData::delayShow);
    r.add<LevelSelection>("LevelSelection")
        .base<LevelBase>()
        .ref("selectionItem", &LevelSelection::selectionItem)
        .field("dataAnimations", &LevelSelection::dataAnimations)
        .field("winData", &LevelSelection::winData)
        .field("isSequence", &LevelSelection::isSequence);

    r.add<ItemGlass>("ItemGlass").base<ItemDrag>();
    r.add<ItemSlotCanvas>("ItemSlotCanvas");
}
