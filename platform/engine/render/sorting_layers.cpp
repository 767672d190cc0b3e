/*
 * Keeps the table of drawing layers as a plain vector of names, where position is draw order.
 * Since add() only appends, an index once given keeps its meaning.
 */
#include "platform/engine/render/sorting_layers.h"

#include <algorithm>
#include <memory>

#include "platform/engine/core/engine.h"

namespace engine {

SortingLayers::SortingLayers() : names_{kDefault, "Front", "ItemSelect", "GUI"} {}

SortingLayers& SortingLayers::of(Engine& engine) {
    if (auto* table = engine.service<SortingLayers>()) return *table;
    auto table = std::make_shared<SortingLayers>();
    engine.setService<SortingLayers>(table);
    return *table;
}

bool SortingLayers::add(std::string name) {
    // indexOf() returns an optional, so "Default" at index 0 still counts as taken.
    if (name.empty() || indexOf(name)) return false;
    names_.push_back(std::move(name));
    return true;
}

std::optional<int> SortingLayers::indexOf(std::string_view name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) return std::nullopt;
    return static_cast<int>(it - names_.begin());
}

}  // namespace engine
