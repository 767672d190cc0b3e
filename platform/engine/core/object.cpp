/*
 * Runs the object tree: transforms composed through parents, component activation and moves
 * between parents. Only local transform values are stored; world values are worked out on demand
 * by walking up the parent chain. Activation changes from setActive, setParent, setEnabled and
 * attach reach components as awake, onEnable and onDisable, with flags on each component keeping
 * those calls paired. Ownership runs downwards, from a scene's roots through children to
 * components, while parent pointers are plain back references.
 */
#include "platform/engine/core/object.h"

#include <algorithm>
#include <cassert>
#include <cxxabi.h>
#include <cstdlib>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/scene.h"

namespace engine {

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Affine2 Transform::localToWorld() const {
    Affine2 local = Affine2::trs(localPosition_.xy(), localRotation_, localScale_.xy());
    // The parent's matrix goes on the left so that the local one is applied first; the recursion
    // ends at the root.
    if (Transform* p = parent()) return p->localToWorld() * local;
    return local;
}

Vec3 Transform::position() const {
    Vec2 xy = localToWorld().apply({0, 0});
    // z is kept out of the 2D matrix: it is summed along the chain, unaffected by any parent's
    // rotation or scale.
    float z = localPosition_.z;
    for (Transform* p = parent(); p; p = p->parent()) z += p->localPosition_.z;
    return {xy.x, xy.y, z};
}

// A parent's change isn't pushed down to its children, so the chain is searched. Stamps come from
// one growing counter, which makes the largest the latest: 4 here and 9 on the parent gives 9.
std::uint64_t Transform::lastChange() const {
    std::uint64_t latest = changed_;
    for (const Transform* p = parent(); p; p = p->parent()) latest = std::max(latest, p->changed_);
    return latest;
}

void Transform::setPosition(Vec3 world) {
    markChanged();
    Transform* p = parent();
    if (!p) {
        localPosition_ = world;
        return;
    }
    Vec2 local = p->worldToLocal().apply(world.xy());
    // z is additive, so the parent's share is subtracted: world 5 under a parent at 3 stores 2.
    localPosition_ = {local.x, local.y, world.z - p->position().z};
}

// A plain sum that isn't wrapped: 200 degrees under a parent at 200 gives 400.
float Transform::rotation() const {
    float r = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
    return r;
}

void Transform::setRotation(float worldDegrees) {
    markChanged();
    Transform* p = parent();
    localRotation_ = p ? worldDegrees - p->rotation() : worldDegrees;
}

// Multiplies axis by axis and ignores rotation, so it is inexact when a parent is unevenly scaled
// and something below it is rotated.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) {
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    }
    return s;
}

// ---------------------------------------------------------------- Component

Component::~Component() {
    // object_ is null until attach, so a component that was never attached has nothing to
    // unregister.
    if (object_) object_->engine().unregisterComponent(this);
}

bool Component::isAlive() const {
    return !destroyRequested_ && !destroyed_ && object_ && object_->isAlive();
}

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

// Tests destroyed_, not destroyRequested_: a component whose destruction is only requested still
// counts as active.
bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The new switch value is kept even when no callback may run yet; attach or
    // propagateActivation reads it once the object is active.
    if (destroyed_ || !object_ || !object_->activeInHierarchy() || !awoken_) return;
    if (on && !enabledNotified_) {
        // Set before the callback, so that a setEnabled call made inside it sees the current state
        // and the pairing holds.
        enabledNotified_ = true;
        onEnable();
    } else if (!on && enabledNotified_) {
        enabledNotified_ = false;
        onDisable();
    }
}

RoutineId Component::startRoutine(Routine routine) {
    // As with an inactive object, nothing runs on a dead or inactive owner.
    if (!isAlive() || !object_->activeInHierarchy()) return {};
    return engine().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }
void Component::stopAllRoutines() { engine().routines().stopAllOf(this); }

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The buffer comes from malloc, hence the free below, which also accepts null. If demangling
    // fails, the raw name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    endLife();
    // Children and components go with their owner; their own destructors
    // unregister them from the engine.
    children_.clear();
    // Emptied while this object is still whole, because ~Component goes through object_ to reach
    // the engine.
    components_.clear();
}

bool GameObject::isAlive() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->destroyRequested_ || o->destroyed_) return false;
    return true;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return !destroyed_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    bool nowActive = activeInHierarchy();
    // Under an inactive parent only the switch changes: both states are false and no callback
    // runs.
    if (wasActive != nowActive) {
        engine_.relist(*this);
        propagateActivation(nowActive);
    }
}

void GameObject::propagateActivation(bool nowActive) {
    // Take snapshots: callbacks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    // Components are told before children. The snapshot holds plain pointers and relies on
    // destruction being deferred to the end of the frame.
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        if (nowActive) {
            if (!activeInHierarchy()) return;  // a callback deactivated us again
            if (!c->awoken_) {
                // Marked before the call, so that a nested activation change can't run awake a
                // second time.
                c->awoken_ = true;
                c->awake();
            }
            if (c->enabled_ && !c->enabledNotified_ && !c->destroyed_) {
                c->enabledNotified_ = true;
                c->onEnable();
            }
        } else {
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->onDisable();
            }
            // Also done for disabled components, since their routines depend on the object being
            // active.
            engine_.routines().stopAllOf(c);
        }
    }
    std::vector<GameObject*> kids;
    for (auto& ch : children_) kids.push_back(ch.get());
    for (GameObject* ch : kids) {
        // A child switched off by itself was inactive before and stays so, which leaves its whole
        // subtree untouched.
        if (ch->activeSelf_ && !ch->destroyed_) ch->propagateActivation(nowActive);
    }
}

// Takes ownership of a component that must be non-null and not yet attached. It is registered with
// the engine before awake runs. On an inactive object awake and onEnable wait for
// propagateActivation.
Component* GameObject::attach(std::unique_ptr<Component> component) {
    assert(component && !component->object_);
    Component* raw = component.get();
    raw->object_ = this;
    components_.push_back(std::move(component));
    engine_.registerComponent(raw);
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->awake();
        // Checked afresh because awake may have disabled or destroyed the component, deactivated
        // the object, or already caused onEnable through setEnabled.
        if (raw->enabled_ && !raw->enabledNotified_ && !raw->destroyed_ && activeInHierarchy()) {
            raw->enabledNotified_ = true;
            raw->onEnable();
        }
    }
    return raw;
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int GameObject::siblingIndex() const {
    // With neither parent nor scene, the object's own children are searched; it isn't among them,
    // so the result is 0.
    const auto& list = parent_ ? parent_->children_ : (scene() ? scene()->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::setSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene() ? &scene()->roots_ : nullptr);
    if (!list) return;
    int from = siblingIndex();
    // The target counts positions after the removal: in A B C D, moving A to 2 gives B C A D.
    // Out-of-range values go to the nearest end.
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    auto moving = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(moving));
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // Only the first live match on each level is followed; there is no going back to a later
        // sibling of the same name.
        for (auto& ch : at->children_) {
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // Still being at the start means the path was empty, which finds nothing.
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

// A match deep under the first child wins over a second child that matches directly.
GameObject* GameObject::findDescendant(std::string_view name) const {
    for (auto& ch : children_) {
        if (!ch->destroyed_ && ch->name_ == name) return ch.get();
        if (auto* found = ch->findDescendant(name)) return found;
    }
    return nullptr;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

// Hands ownership to the caller, who must keep it: the object dies when that pointer goes.
void GameObject::detachFromParent(std::unique_ptr<GameObject>& out) {
    auto& list = parent_ ? parent_->children_ : scene()->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            out = std::move(*it);
            list.erase(it);
            return;
        }
    }
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_) {
        assert(p != this && "an object cannot become its own descendant");
        // Refuses the move where asserts are compiled out; a cycle would make every walk up the
        // parents endless.
        if (p == this) return;
    }
    // World values, activity and scene are all read through the old parent chain, so they must be
    // taken before detaching.
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    bool wasActive = activeInHierarchy();
    Scene* oldScene = scene();

    std::unique_ptr<GameObject> self;
    detachFromParent(self);
    parent_ = newParent;
    // World values cached elsewhere depend on the parent, so the move counts as a change even when
    // the local values stay.
    transform_.markChanged();
    if (newParent) {
        scene_ = nullptr;
        newParent->children_.push_back(std::move(self));
    } else {
        scene_ = oldScene;
        oldScene->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
        // Under a parent scale close to zero the world value is kept as the local one; otherwise
        // world 6 under parent 2 gives 3.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-6f ? a : a / b; };
        transform_.setLocalScale(
            {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    // Being alive can change with the parent too.
    engine_.relist(*this);
    bool nowActive = activeInHierarchy();
    // Comes last, so that callbacks see the final parent and placement.
    if (wasActive != nowActive) propagateActivation(nowActive);
}

// ---------------------------------------------------------------- Scene

Scene::~Scene() {
    endLife();
    roots_.clear();
}

// With duplicate names the first living root in sibling order is returned.
GameObject* Scene::findRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->name() == name && r->isAlive()) return r.get();
    return nullptr;
}

}  // namespace engine
