#pragma once
// Whole numbers as the game's texts write them: decimal digits with an optional
// leading sign and blanks around them, within the range of an int.

#include <optional>
#include <string_view>

std::optional<int> ParseWholeNumber(std::string_view text);
