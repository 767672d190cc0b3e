/*
 * Registers the level kinds by name once per registry, keyed on the C++ enum type.
 */
#include "levelflow/level_type.h"

#include "platform/engine/assets/registry.h"

void registerLevelTypes(engine::ComponentRegistry& registry) {
    if (registry.enumInfo(typeid(LevelType))) return;
    // Asset files use these strings, so "Sort" gives 6; a new enumerator needs its own pair here
    // before assets can name it.
    registry.registerEnum<LevelType>("LevelType", {{"Erase", LevelType::Erase},
                                                   {"Find", LevelType::Find},
                                                   {"DragAndDrop", LevelType::DragAndDrop},
                                                   {"Draw", LevelType::Draw},
                                                   {"ChooseCorrect", LevelType::ChooseCorrect},
                                                   {"Click", LevelType::Click},
                                                   {"Sort", LevelType::Sort}});
}
