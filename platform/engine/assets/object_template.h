#pragma once
// An object tree read from an asset file (a prefab, a level, a scene): read and
// checked once into an immutable template, then built into independent copies.
// The file form is described in docs/asset-format.md.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/asset.h"
#include "platform/engine/core/math.h"
#include "platform/engine/assets/registry.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

struct InstantiateOptions {
    Scene* scene = nullptr;        // where the roots go; the active scene when null
    GameObject* parent = nullptr;  // builds the roots under this object instead
    bool cloneNames = true;        // roots are named "<name>(Clone)"
};

class ObjectTemplate final : public Asset {
public:
    // The asset kind of one-root files (prefabs, levels, popups).
    static constexpr const char* kKind = "prefab";
    // The asset kind of scene files (any number of roots).
    static constexpr const char* kSceneKind = "scene";

    // Reads a parsed document; throws AssetError naming the file and field.
    // With `singleRoot` the file must hold exactly one root object.
    static std::shared_ptr<const ObjectTemplate> read(const Json& document, FieldContext& ctx,
                                                      bool singleRoot);
    struct Parsed {
        std::shared_ptr<const ObjectTemplate> value;  // null on error
        std::string error;
    };
    // Parses and reads text; `file` names it in errors.
    static Parsed parse(std::string_view text, const std::string& file,
                        const ComponentRegistry& registry = ComponentRegistry::global(),
                        bool singleRoot = true);

    std::size_t rootCount() const { return roots_.size(); }
    std::size_t objectCount() const { return objects_.size(); }
    std::size_t componentCount() const { return components_.size(); }
    const std::string& rootName(std::size_t index) const { return objects_[roots_.at(index)].name; }
    // The registered type names of a root's components, in file order.
    std::vector<std::string> rootComponentTypes(std::size_t index) const;

    // Builds a copy of every root and returns them in file order. The copy is
    // built switched off and wired completely before it is switched on, so
    // awake and onEnable see every field set; objects start on the next frame.
    std::vector<GameObject*> instantiateAll(Engine& engine,
                                            const InstantiateOptions& options = {}) const;
    // The same for a one-root file; returns the root.
    GameObject& instantiate(Engine& engine, const InstantiateOptions& options = {}) const;

private:
    struct ComponentNode {
        std::string typeName;
        std::function<std::unique_ptr<Component>()> factory;
        bool enabled = true;
        std::vector<detail::Setter> setters;
    };
    struct ObjectNode {
        std::string name;
        std::string tag;
        bool active = true;
        int layer = 0;
        Vec3 position{};
        float rotation = 0;
        Vec3 scale{1, 1, 1};
        int parent = -1;
        std::vector<int> components;
    };
    friend class TemplateReader;
    std::vector<ObjectNode> objects_;  // parents before children, siblings in file order
    std::vector<ComponentNode> components_;
    std::vector<int> roots_;
};

}  // namespace engine
