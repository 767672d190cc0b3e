#pragma once
// A scene holds root objects. The engine keeps the loaded scenes and one
// hidden scene for the objects that survive scene changes.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"

namespace engine {

class GameObject;

class Scene : public Lifetime {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene() override;

    const std::string& name() const { return name_; }
    // Position in the build list; -1 for scenes made at run time.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Finds a root by name.
    GameObject* findRoot(const std::string& name) const;

private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
