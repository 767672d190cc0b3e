#include "levelflow/level_type.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<LevelType, std::string_view>, 7> kNames{{
    {LevelType::Erase, "Erase"},
    {LevelType::Find, "Find"},
    {LevelType::DragAndDrop, "DragAndDrop"},
    {LevelType::Draw, "Draw"},
    {LevelType::ChooseCorrect, "ChooseCorrect"},
    {LevelType::Click, "Click"},
    {LevelType::Sort, "Sort"},
}};

}  // namespace

std::string_view levelTypeName(LevelType type) {
    for (auto& [t, name] : kNames)
        if (t == type) return name;
    return "";
}

std::optional<LevelType> levelTypeFromName(std::string_view name) {
    for (auto& [t, n] : kNames)
        if (n == name) return t;
    return std::nullopt;
}
