#pragma once
// Scene objects and their components.
//
// A GameObject has a name, a layer, an active switch, a transform and a list of
// components; it owns its children and its components. Components see this
// lifecycle, each call at most once except enable/disable and the updates:
//   awake (first time the object is active in the hierarchy)
//   -> onEnable (whenever it becomes active and enabled)
//   -> start (before its first update, on the frame after it was created)
//   -> update / lateUpdate (every frame while active and enabled)
//   -> onDisable -> onDestroy (destruction is deferred to the end of the frame).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/routine.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

// A count that grows with every change to a transform or to a shape placed by
// one: a cache of world-space values made at stamp S is stale once something
// it depends on has a later stamp.
class ChangeStamp {
public:
    static std::uint64_t next() { return ++last_; }
    static std::uint64_t last() { return last_; }

private:
    static inline std::uint64_t last_ = 0;
};

// Position, z-rotation and scale of an object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        markChanged();
    }
    // Rotation about z, degrees, counter-clockwise.
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) {
        localRotation_ = degrees;
        markChanged();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        markChanged();
    }
    // The latest change stamp of this transform and of its parents (a change
    // of parent counts too).
    std::uint64_t lastChange() const;
    void markChanged() { changed_ = ChangeStamp::next(); }

    // World-space values, composed through the parents.
    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;

    // Local-to-world transform of the xy plane.
    Affine2 localToWorld() const;
    Affine2 worldToLocal() const { return localToWorld().inverse(); }
    Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return worldToLocal().apply(world); }

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

private:
    GameObject& owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    std::uint64_t changed_ = 0;
};

class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    // Behaviour switch: a disabled component gets no updates.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // False once destruction has been requested.
    bool isAlive() const;

    // Routines owned by this component (stopped when it is destroyed or its
    // object deactivated).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Increases with every component added to an object: the engine's creation order.
    std::uint64_t creationOrder() const { return engineSeq_; }

    // Class name for logs and the registry; set by the registry or the type.
    virtual std::string typeName() const;

    template <class T>
    T* getComponent() const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // onEnable seen without a matching onDisable
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    std::size_t engineSlot_ = 0;  // index in the engine's component list
    std::uint64_t engineSeq_ = 0;  // registration order, never reused
    void* concreteType_ = nullptr;  // the engine's record of this component's type
    bool listed_ = false;  // in the engine's per-type lists
};

class GameObject : public Lifetime {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    std::string tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool activeInHierarchy() const;
    void setActive(bool active);
    // False once destruction of this object or a parent has been requested.
    bool isAlive() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Moves the object under a new parent (null: a root of its scene). With
    // worldPositionStays the world position, rotation and scale are kept.
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Direct child by name, or a path of names separated by '/'.
    GameObject* findChild(std::string_view path) const;
    // Depth-first search of the whole subtree, this object excluded.
    GameObject* findDescendant(std::string_view name) const;
    GameObject* root();
    Scene* scene() const;
    Engine& engine() const { return engine_; }

    // Adds a component built from the arguments. Awake and onEnable run at once
    // when the object is active; start waits for the next update pass.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Takes an already made component (used by the registry and asset builder).
    Component* attach(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // This object first, then its subtree depth-first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    // Runs awake/onEnable or onDisable for this subtree after an activation change.
    void propagateActivation(bool nowActive);
    void detachFromParent(std::unique_ptr<GameObject>& out);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace engine
