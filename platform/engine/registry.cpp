/*
 * Keeps a map from names to functions that build components; create() runs the stored function on
 * each call, so a name has to be added before it can be built.
 */
#include "platform/engine/registry.h"

#include "platform/engine/object.h"

namespace engine {

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::add(const std::string& name, Factory factory) {
    // Adding a name again replaces its earlier factory.
    factories_[name] = std::move(factory);
}

bool ComponentRegistry::has(const std::string& name) const { return factories_.count(name) > 0; }

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [name, f] : factories_) out.push_back(name);
    return out;
}

}  // namespace engine
