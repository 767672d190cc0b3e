#pragma once
// The kind of a level, and of the tool that plays it (stored as a 32-bit integer).

#include <cstdint>

namespace engine {
class ComponentRegistry;
}

enum class LevelType : std::int32_t {
    Erase = 0,
    Find = 1,
    DragAndDrop = 2,
    Draw = 3,
    ChooseCorrect = 4,
    Click = 5,
    Sort = 6,
};

// The enum "LevelType" for asset files, under the names above; does nothing
// when the registry has it already (the level flow and the draggable items
// both need it, and either may register first).
void registerLevelTypes(engine::ComponentRegistry& registry);
