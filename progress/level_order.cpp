/*
 * Applies a level-order text to the level keys and produces a repeatable shuffle of a key list.
 * SortLevel changes the table and the stored change number only once the text has parsed and its
 * version matches. MakeRandomLevel works on its argument alone and returns a new list.
 */
#include "progress/level_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>

#include "platform/engine/core/log.h"
#include "progress/data_manager.h"

bool SortLevel(LevelTable& table, const std::string& text) {
    if (text.empty()) return false;
    std::string error;
    auto data = LevelTable::LevelData::Parse(text, "level-order text", error);
    if (!data) {
        engine::logError(error + "; the level order is left as it was");
        return false;
    }
    if (data->version != LevelTable::kBundleVersion) return false;
    DataManager::SetReportChangeConfig(data->changeNumber);
    // The shorter list sets the limit: with 3 numbers and 5 keys, positions 3 and 4 keep their old
    // keys.
    std::size_t n = std::min(data->levelIndex.size(), table.levelKeys.size());
    for (std::size_t i = 0; i < n; ++i) {
        table.levelKeys[i] = "Level" + std::to_string(data->levelIndex[i]);
    }
    return true;
}

std::vector<std::string> MakeRandomLevel(const std::vector<std::string>& index) {
    std::mt19937 generator(static_cast<std::uint32_t>(index.size()));
    std::vector<std::uint32_t> draws(index.size());
    for (auto& d : draws) d = generator();
    std::vector<std::size_t> order(index.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Positions are sorted rather than keys, and equal draws keep their original order, so the
    // result does not depend on the library's sorting method.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return draws[a] < draws[b]; });
    std::vector<std::string> out;
    out.reserve(index.size());
    for (std::size_t i : order) out.push_back(index[i]);
    return out;
}
