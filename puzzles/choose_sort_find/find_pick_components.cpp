/*
 * Describes the find, pick, swipe, selection and sort puzzle types to the component registry, so
 * that asset files can name them and their members. Plain data goes in with field, links to other
 * objects with ref, callback lists with callbacks and methods with op. Records and enums are
 * registered ahead of the components they belong to. A sort level also carries a check over its
 * JSON body, which reports an unplayable level with a message naming what it lacks.
 */
#include "puzzles/choose_sort_find/find_pick_components.h"

#include "platform/engine/assets/registry.h"
#include "puzzles/choose_sort_find/animation_win_data.h"
#include "puzzles/choose_sort_find/item_glass.h"
#include "puzzles/choose_sort_find/item_slot_canvas.h"
#include "puzzles/choose_sort_find/item_sort_arrow.h"
#include "puzzles/choose_sort_find/level_find.h"
#include "puzzles/choose_sort_find/level_pick_item.h"
#include "puzzles/choose_sort_find/level_selection.h"
#include "puzzles/choose_sort_find/level_sort.h"
#include "puzzles/choose_sort_find/level_swipe.h"

namespace {

// What a sort level needs to be playable: a row, buttons to reproduce it, a
// hint entry per row position, the cross for wrong taps, and a tap radius.
void checkLevelSort(const engine::Json& body, engine::FieldContext& ctx) {
    // Requires a list member that is present, not empty and free of null entries, and returns its
    // length. `what` explains the member in the message, `entry` names one element. The loop and
    // the return use `it`, so they count on fail() not coming back when the member is missing.
    auto listOf = [&](const char* name, const char* what, const char* entry) -> std::size_t {
        auto it = body.find(name);
        auto at = ctx.member(name);
        if (it == body.end() || it->empty())
            ctx.fail(std::string("needs at least one ") + entry + " (" + what + ")");
        for (std::size_t i = 0; i < it->size(); ++i) {
            // Held in a local for the whole pass, so the element's position is still marked when
            // the failure is raised.
            auto el = ctx.element(i);
            if ((*it)[i].is_null()) ctx.fail(std::string("names no ") + entry);
        }
        return it->size();
    };
    // The length is kept because the hints are measured against it below.
    const std::size_t arrows = listOf("choose", "the arrows of the answer row, in order", "arrow");
    // The number of buttons is free as long as there is one, so the length is not used.
    listOf("option", "the direction buttons the player taps", "button");
    {
        auto it = body.find("hints");
        const std::size_t hints = it == body.end() ? 0 : it->size();
        auto at = ctx.member("hints");
        // With 4 arrows and 3 hints this reports "3 entries for the 4 arrows of choose". A missing
        // list counts as 0 and always fails here, as there is at least one arrow by now. Null
        // entries count and surplus entries pass, unlike the nulls in choose and option.
        if (hints < arrows)
            ctx.fail(std::to_string(hints) + " entries for the " + std::to_string(arrows) +
                     " arrows of choose; give one per arrow (null where there is none)");
    }
    // Missing and null are refused alike. This member is not among LevelSort's own entries in the
    // registration below.
    if (auto it = body.find("falseIcon"); it == body.end() || it->is_null()) {
        auto at = ctx.member("falseIcon");
        ctx.fail("a sort level needs the cross it shows on every wrong tap");
    }
    // A missing radius is accepted and leaves the member at its own value; a radius that is given
    // as 0 or less is refused.
    if (auto it = body.find("radiusClick"); it != body.end() && it->get<double>() <= 0) {
        auto at = ctx.member("radiusClick");
        ctx.fail("must be more than 0");
    }
}

}  // namespace

void registerFindPickComponents(engine::ComponentRegistry& r) {
    // Bounds is an engine type that other code may register too, so it is added only when the
    // registry has no record for it yet.
    if (!r.record(typeid(engine::Bounds)))
        r.registerRecord<engine::Bounds>("Bounds")
            .field("center", &engine::Bounds::center)
            .field("size", &engine::Bounds::size);

    // The record name carries its class, as other levels have nested records with similar names.
    // The win record here calls its list "onComplete", whereas the shared "WinData" record further
    // down calls it "winAction".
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
        .callbacks("onMiss", &LevelFind::onMiss)
        .ref("glass", &LevelFind::glass)
        .field("radius", &LevelFind::radius)
        .field("bounds", &LevelFind::bounds)
        .field("boundsClick", &LevelFind::boundsClick)
        .op("CheckWin", &LevelFind::CheckWin);

    // The win record of the pick-item, swipe and sort levels: one C++ type,
    // so one registration, whose name the reader's errors give.
    r.registerRecord<AnimationWinData>("WinData")
        .field("dataAnimation", &AnimationWinData::dataAnimation)
        .callbacks("winAction", &AnimationWinData::winAction);

    // LevelPickItem and LevelSwipe each have a nested type called Data, so the prefix keeps the
    // two record names apart.
    r.registerRecord<LevelPickItem::Data>("LevelPickItem.Data")
        .ref("item", &LevelPickItem::Data::item)
        .field("isCorrectable", &LevelPickItem::Data::isCorrectable)
        .field("anim", &LevelPickItem::Data::anim)
        .callbacks("onClick", &LevelPickItem::Data::onClick);
    r.add<LevelPickItem>("LevelPickItem")
        .base<LevelBase>()
        .field("data", &LevelPickItem::data)
        .field("winData", &LevelPickItem::winData)
        .field("isAny", &LevelPickItem::isAny)
        .field("canChoose", &LevelPickItem::canChoose)
        .op("SetDelayChoose", &LevelPickItem::SetDelayChoose);

    // The swipe directions are registered first because the next record has a swipeDirection
    // member.
    registerSwipeDirections(r);
    r.registerRecord<LevelSwipe::Data>("LevelSwipe.Data")
        .ref("item", &LevelSwipe::Data::item)
        .field("swipeDirection", &LevelSwipe::Data::swipeDirection)
        .field("isCorrectable", &LevelSwipe::Data::isCorrectable)
        .field("anim", &LevelSwipe::Data::anim)
        .callbacks("onClick", &LevelSwipe::Data::onClick);
    r.add<LevelSwipe>("LevelSwipe")
        .base<LevelBase>()
        .field("data", &LevelSwipe::data)
        .field("winData", &LevelSwipe::winData)
        .field("isAny", &LevelSwipe::isAny)
        .field("isSequence", &LevelSwipe::isSequence)
        .op("StartSwipe", &LevelSwipe::StartSwipe);

    // The quoted names are what asset files must match, "SetInterect" included. A C++ member can
    // be renamed freely, but changing its quoted name breaks the files that use it.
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
    // Repeats the first six members of SelectItem without a common base, so a change to one of
    // them has to be made in both places. The click radius is its own; the ad switch, the
    // animation delay and the op are not offered.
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
    // Besides onComplete, this win record has a second callback list, showAdsOnWin, and a
    // delayShow value, which the other win records lack.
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

    // Files write a direction as one of these four names, so a new SortType value needs an entry
    // here before a file can use it.
    r.registerEnum<SortType>("SortType", {{"UP", SortType::UP},
                                          {"DOWN", SortType::DOWN},
                                          {"LEFT", SortType::LEFT},
                                          {"RIGHT", SortType::RIGHT}});
    r.add<ItemSortArrow>("ItemSortArrow")
        .ref("collider2D", &ItemSortArrow::collider2D)
        .ref("circleLight", &ItemSortArrow::circleLight)
        .field("sortType", &ItemSortArrow::sortType)
        .op("SetPreviewEffect", &ItemSortArrow::SetPreviewEffect)
        .op("SetActiveCollider", &ItemSortArrow::SetActiveCollider);
    // choose, option and hints are lists of links, which ref covers as well as single ones. The
    // check looks these members up by the same quoted names, so a rename has to be made in both
    // places.
    r.add<LevelSort>("LevelSort")
        .base<LevelBase>()
        .ref("choose", &LevelSort::choose)
        .ref("option", &LevelSort::option)
        .ref("hints", &LevelSort::hints)
        .field("winData", &LevelSort::winData)
        .field("radiusClick", &LevelSort::radiusClick)
        .check(checkLevelSort);

    // ItemGlass adds no members to those of ItemDrag. ItemSlotCanvas is registered by name alone,
    // so it offers no members to set.
    r.add<ItemGlass>("ItemGlass").base<ItemDrag>();
    r.add<ItemSlotCanvas>("ItemSlotCanvas");
}
