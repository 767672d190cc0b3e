#pragma once
// The kind of a level, and of the tool that plays it (stored as a 32-bit integer).

#include <cstdint>

enum class LevelType : std::int32_t {
    Erase = 0,
    Find = 1,
    DragAndDrop = 2,
    Draw = 3,
    ChooseCorrect = 4,
    Click = 5,
    Sort = 6,
};
