#pragma once
// The sorting layers renderers and canvases are drawn in, back to front. The
// table starts with "Default", "Front", "ItemSelect" and "GUI"; a layer's
// index is its place in the table (0 is drawn first).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class SortingLayers {
public:
    static constexpr const char* kDefault = "Default";

    SortingLayers();
    // The engine's table, installed with the standard layers on first use.
    static SortingLayers& of(Engine& engine);

    // Appends a layer in front of all others; false when the name is taken or empty.
    bool add(std::string name);
    // Index of the layer, or nothing for an unknown name.
    std::optional<int> indexOf(std::string_view name) const;
    // Index of the layer; an unknown name sorts as "Default" (index 0).
    int indexOrDefault(std::string_view name) const { return indexOf(name).value_or(0); }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace engine
