#pragma once
// LevelType belongs to the level flow; until its header is in the tree the
// kinds are given here, and this gives way to that header once it is present.

#include <cstdint>

#if __has_include("levelflow/level_type.h")
#include "levelflow/level_type.h"
#else
// The kind of a level and of a tool.
enum class LevelType : std::int32_t {
    Erase = 0,
    Find = 1,
    DragAndDrop = 2,
    Draw = 3,
    ChooseCorrect = 4,
    Click = 5,
    Sort = 6,
};
#endif
