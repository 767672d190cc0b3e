#pragma once
// Asset-file names of the find and pick-item kinds: the level classes, their
// records and the items that serve them (docs/find-and-pick.md).

namespace engine {
class ComponentRegistry;
}

// Registers LevelFind, LevelPickItem, ItemGlass and ItemSlotCanvas with their
// records (and the box record "Bounds"), LevelSwipe with SwipeDirection,
// LevelSelection with SelectItem, ItemDeselect and ItemAction, and LevelSort
// with ItemSortArrow and SortType (docs/swipe-and-select.md). Needs LevelBase and ItemDrag
// (registerLevelflowComponents, registerDragComponents) and DataAnimation
// (registerEffectsComponents) registered first.
void registerFindPickComponents(engine::ComponentRegistry& registry);
