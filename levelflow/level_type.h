#pragma once
// The kind of a level, and of the tool that plays it (stored as a 32-bit integer).

#include <cstdint>
#include <optional>
#include <string_view>

enum class LevelType : std::int32_t {
    Erase = 0,
    Find = 1,
    DragAndDrop = 2,
    Draw = 3,
    ChooseCorrect = 4,
    Click = 5,
    Sort = 6,
};

// "Erase", "Find", … as asset files and traces write them; "" outside the list.
std::string_view levelTypeName(LevelType type);
// The kind of a name as written above, or nothing.
std::optional<LevelType> levelTypeFromName(std::string_view name);
