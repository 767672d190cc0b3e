#include "puzzles/choose_sort_find/find_pick_components.h"

#include "platform/engine/assets/registry.h"
#include "puzzles/choose_sort_find/item_glass.h"
#include "puzzles/choose_sort_find/item_slot_canvas.h"
#include "puzzles/choose_sort_find/level_find.h"
#include "puzzles/choose_sort_find/level_pick_item.h"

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

    r.add<ItemGlass>("ItemGlass").base<ItemDrag>();
    r.add<ItemSlotCanvas>("ItemSlotCanvas");
}
