#pragma once
// Component types by name, so that objects can be built from asset files.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // The registry the asset builder uses.
    static ComponentRegistry& global();

    template <class T>
    void add(const std::string& name) {
        add(name, [] { return std::unique_ptr<Component>(new T()); });
    }
    void add(const std::string& name, Factory factory);
    bool has(const std::string& name) const;
    // A new, unattached component, or null for an unknown name.
    std::unique_ptr<Component> create(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace engine
