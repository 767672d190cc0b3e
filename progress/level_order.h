#pragma once
// The two steps the level manager runs on the catalogue at start-up: applying
// a level-order text, and building the shuffled order used past the end.

#include <string>
#include <vector>

#include "progress/level_table.h"

// Applies a level-order text to `table`: an empty text does nothing; a text of
// another version than LevelTable::kBundleVersion is ignored; otherwise its
// changeNumber is stored as DataManager::ReportChangeConfig and each position of
// levelIndex that is also a position of levelKeys gets "Level" + that number.
// A text that cannot be read is ignored with a logged error. Returns whether
// the text was applied.
bool SortLevel(LevelTable& table, const std::string& text);

// `index` in a fixed shuffled order: a std::mt19937 (fully specified by the
// standard, so the same on every platform and launch) is seeded with the
// number of keys; one 32-bit draw is taken per key, in order, and the keys are
// stably sorted by their draws.
std::vector<std::string> MakeRandomLevel(const std::vector<std::string>& index);
