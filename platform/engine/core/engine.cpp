/*
 * Owns the scenes with their object trees and drives their components frame by frame. Components
 * sit in one creation-ordered array, which tick() walks for start, update and late update, and in
 * per-type lists that relist() keeps in step with each one's state. destroy() only marks and
 * queues; flushDestroyQueue() does the teardown at the end of the frame, callbacks first and
 * memory after. Unregistering a component nulls its array slot, and compactComponents() closes the
 * gaps outside a pass, so indexes hold during one.
 */
#include "platform/engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/engine/core/log.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine(std::unique_ptr<Clock> clock)
    : time_(std::move(clock)), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    // Checked in debug builds only; current_ is a single pointer, so a second engine would replace
    // the first.
    assert(!current_ && "only one engine may exist at a time");
    current_ = this;
}

Engine::~Engine() {
    // Runs the destroy callbacks if quit() has not run yet. current_ is cleared last, so those
    // callbacks can still reach the engine through current().
    if (!shutDown_) quit();
    // Tear down survivors and scenes while the engine is still whole.
    scenes_.clear();
    persistent_.reset();
    current_ = nullptr;
}

Engine* Engine::current() { return current_; }

// ------------------------------------------------------------------ scenes

Scene& Engine::createScene(const std::string& name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene& s = *scenes_.back();
    // The first scene becomes active by itself; later ones leave active_ alone.
    if (!active_) active_ = &s;
    return s;
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

Scene* Engine::findScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Runs the callbacks of the whole scene before any of its memory goes. The persistent scene is
// refused. The reference is dead once this returns for a scene held in scenes_.
void Engine::unloadScene(Scene& scene) {
    if (&scene == persistent_.get()) return;
    std::vector<GameObject*> roots;
    for (auto& r : scene.roots_) roots.push_back(r.get());
    for (GameObject* r : roots) {
        // Not detached here: the roots stay in roots_ until the swap below frees them together.
        if (!r->destroyed_) teardown(*r, false);
    }
    scene.loaded_ = false;
    // Freed together: removing roots one at a time would be quadratic.
    std::vector<std::unique_ptr<GameObject>> doomed;
    doomed.swap(scene.roots_);
    doomed.clear();
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    // Keeps the scene alive for the sceneUnloaded handlers, which already see it gone from scenes_
    // and the active scene moved to the first one left, or null.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (active_ == &scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    sceneUnloaded.invoke(*owned);
    compactComponents();
}

// ------------------------------------------------------------------ objects

GameObject& Engine::createObject(const std::string& name, Scene* scene) {
    // The scene falls back from the argument to the active one, then to a new "Untitled", which
    // createScene() makes active since none was.
    if (!scene) scene = active_;
    if (!scene) scene = &createScene("Untitled");
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject& ref = *obj;
    ref.scene_ = scene;
    scene->roots_.push_back(std::move(obj));
    return ref;
}

GameObject& Engine::createChild(GameObject& parent, const std::string& name) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject& ref = *obj;
    // Only parent_ is set here, not scene_: the scene is recorded on the root.
    ref.parent_ = &parent;
    parent.children_.push_back(std::move(obj));
    return ref;
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    // Moves the whole tree, even when called on a child, since the scene belongs to the root.
    GameObject* root = object.root();
    if (root->scene_ == persistent_.get()) return;
    std::unique_ptr<GameObject> owned;
    root->detachFromParent(owned);
    if (!owned) return;
    root->scene_ = persistent_.get();
    persistent_->roots_.push_back(std::move(owned));
}

// With a delay the object is not marked, so it runs on as before until due, and a later destroy()
// without delay can still overtake it. Without one it is marked at once, and further calls return
// early.
void Engine::destroy(GameObject& object, float delay) {
    if (object.destroyRequested_ || object.destroyed_) return;
    if (delay <= 0) {
        object.destroyRequested_ = true;
        // Marked first, so the lists are judged with the flag set.
        relist(object);
    }
    destroyQueue_.push_back({Ref<GameObject>(&object), {}, time_.timeAsDouble() + delay});
}

void Engine::destroy(Component& component) {
    if (component.destroyRequested_ || component.destroyed_) return;
    component.destroyRequested_ = true;
    relist(component);
    destroyQueue_.push_back({{}, Ref<Component>(&component), 0});
}

// Tears down and frees the object within the call, so the reference must not be used afterwards.
void Engine::destroyImmediate(GameObject& object) {
    if (object.destroyed_) return;
    teardown(object);
}

// Depth first, a parent before its children, scenes in load order and the persistent one last. A
// dead or inactive object hides its whole subtree from the search.
GameObject* Engine::findObject(const std::string& name) const {
    std::function<GameObject*(GameObject&)> search = [&](GameObject& o) -> GameObject* {
        if (!o.isAlive() || !o.activeInHierarchy()) return nullptr;
        if (o.name() == name) return &o;
        for (auto& ch : o.children_)
            if (auto* f = search(*ch)) return f;
        return nullptr;
    };
    for (auto& s : scenes_)
        for (auto& r : s->roots_)
            if (auto* f = search(*r)) return f;
    for (auto& r : persistent_->roots_)
        if (auto* f = search(*r)) return f;
    return nullptr;
}

void Engine::teardownComponent(Component& c) {
    if (c.destroyed_) return;
    c.destroyRequested_ = true;
    relist(c);
    // onDisable() goes only to a component that was told it was enabled, and the flag is cleared
    // first so it is not told twice.
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.onDisable();
    }
    // After onDisable(), so routines started there are stopped too.
    routines_.stopAllOf(&c);
    // A component that never awoke gets no onDestroy().
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
    c.endLife();
}

// Ends a subtree's life: children, then the object's own components, then objectDestroyed, whose
// handlers still get a whole object. With detach the object is also freed; callers that free the
// owner themselves pass false.
void Engine::teardown(GameObject& object, bool detach) {
    if (object.destroyed_) return;
    object.destroyRequested_ = true;
    relist(object);
    // Children first; they are freed with their parent, not one by one.
    std::vector<GameObject*> kids;
    for (auto& ch : object.children_) kids.push_back(ch.get());
    for (GameObject* ch : kids) teardown(*ch, false);
    std::vector<Component*> comps;
    for (auto& c : object.components_) comps.push_back(c.get());
    for (Component* c : comps) teardownComponent(*c);
    objectDestroyed.invoke(object);
    object.destroyed_ = true;
    if (detach) removeObject(object);
}

void Engine::removeObject(GameObject& object) {
    std::unique_ptr<GameObject> owned;
    object.detachFromParent(owned);
    // `owned` frees the object and its subtree here.
}

// ------------------------------------------------------------------ frame

void Engine::registerComponent(Component* c) {
    // The slot may change on compaction; the sequence number never does, and is what orders the
    // per-type lists.
    c->engineSlot_ = components_.size();
    c->engineSeq_ = nextComponentSeq_++;
    components_.push_back(c);
    relist(*c);
}

void Engine::unregisterComponent(Component* c) {
    if (c->listed_) removeFromLists(*c);
    std::size_t slot = c->engineSlot_;
    if (slot < components_.size() && components_[slot] == c) {
        // Nulled rather than erased, because a pass may be walking the array by index.
        components_[slot] = nullptr;
        componentsDirty_ = true;
    }
}

// ------------------------------------------------------------------ per-type lists

std::size_t Engine::newTypeSlot() {
    static std::size_t next = 0;
    return next++;
}

// The component's own enabled flag is not tested here, unlike in runsInPasses().
bool Engine::shouldList(const Component& c) const {
    return c.object_ && c.isAlive() && c.object_->activeInHierarchy();
}

Engine::ConcreteType& Engine::concreteTypeOf(Component& c) const {
    auto* known = static_cast<ConcreteType*>(c.concreteType_);
    if (!known) {
        // One record per concrete type; keyed by the type's identity, not its name.
        auto& slot = concreteTypes_[&typeid(c)];
        if (!slot) slot = std::make_unique<ConcreteType>();
        known = slot.get();
        c.concreteType_ = known;
    }
    // checked counts the lists this type was already tested against, so each pair is tested once.
    // With checked at 3 and five lists, only lists 3 and 4 are tried.
    for (; known->checked < lists_.size(); ++known->checked) {
        TypeList* list = lists_[known->checked];
        if (list->matches(&c)) known->lists.push_back(list);
    }
    return *known;
}

namespace {

bool bySeq(const Component* a, std::uint64_t seq) { return a->creationOrder() < seq; }

}  // namespace

void Engine::addToLists(Component& c) const {
    c.listed_ = true;
    for (TypeList* list : concreteTypeOf(c).lists) {
        auto& m = list->members;
        // A newly created component is the newest and is appended. One that returns to the lists
        // goes to its old place: order 7 into 2, 5, 9 lands before 9.
        if (m.empty() || m.back()->creationOrder() < c.creationOrder()) {
            m.push_back(&c);
        } else {
            m.insert(std::lower_bound(m.begin(), m.end(), c.creationOrder(), bySeq), &c);
        }
        // Raised on each change of members, as in removeFromLists().
        ++list->version;
    }
}

void Engine::removeFromLists(Component& c) const {
    c.listed_ = false;
    for (TypeList* list : concreteTypeOf(c).lists) {
        auto& m = list->members;
        auto it = std::lower_bound(m.begin(), m.end(), c.creationOrder(), bySeq);
        if (it != m.end() && *it == &c) m.erase(it);
        ++list->version;
    }
}

const Engine::TypeList& Engine::makeList(std::size_t slot, bool (*matches)(const Component*)) const {
    if (listsBySlot_.size() <= slot) listsBySlot_.resize(slot + 1);
    listsBySlot_[slot] = std::make_unique<TypeList>();
    TypeList& list = *listsBySlot_[slot];
    list.matches = matches;
    lists_.push_back(&list);
    // The one walk over every component this type's list ever costs.
    for (Component* c : components_) {
        if (!c) continue;
        ConcreteType& type = concreteTypeOf(*c);
        // concreteTypeOf() has just tested the new list, so if the type matches, it is the last in
        // type.lists. The array is in creation order, so appending leaves members sorted for the
        // binary searches.
        if (c->listed_ && !type.lists.empty() && type.lists.back() == &list) list.members.push_back(c);
    }
    return list;
}

void Engine::relist(Component& c) {
    const bool want = shouldList(c);
    // Acts only on a change, so calling it again for the same state costs nothing and adds no
    // duplicate.
    if (want == c.listed_) return;
    if (want) addToLists(c);
    else removeFromLists(c);
}

void Engine::relistTree(GameObject& object) {
    for (auto& c : object.components_) relist(*c);
    for (auto& ch : object.children_) relistTree(*ch);
}

void Engine::relist(GameObject& subtree) { relistTree(subtree); }

void Engine::compactComponents() {
    // Refused during a pass, where moving components would make the index loops in tick() skip
    // some.
    if (!componentsDirty_ || passDepth_ > 0) return;
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->engineSlot_ = i;
    componentsDirty_ = false;
}

void Engine::callDeferred(std::function<void()> action) { deferred_.push_back(std::move(action)); }

Engine::HookId Engine::addHook(FramePhase phase, std::function<void()> hook) {
    HookId id = nextHook_++;
    hooks_.push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::removeHook(HookId id) {
    // Only emptied, so that runHooks() can go on by index; tick() erases the entry at the end of
    // the frame.
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

void Engine::runHooks(FramePhase phase) {
    // Hooks added while this runs wait for the next run of their phase.
    const std::size_t count = hooks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (hooks_[i].phase == phase && hooks_[i].fn) {
            auto fn = hooks_[i].fn;  // a hook may add hooks
            fn();
        }
    }
}

// Tears down what is due, or everything queued if all is set. A destroy asked for at time 10 with
// delay 0.5 is due at the first flush at 10.5 or later.
void Engine::flushDestroyQueue(bool all) {
    double now = time_.timeAsDouble();
    // Destroy callbacks may queue more; keep going until nothing due is left.
    while (true) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : destroyQueue_) {
            if (all || p.due <= now) due.push_back(std::move(p));
            else later.push_back(std::move(p));
        }
        // Put back before any callback runs, so whatever the callbacks queue lands in the live
        // queue and is seen by the next round.
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        for (auto& p : due) {
            if (GameObject* o = p.object.get()) {
                teardown(*o);
            } else if (Component* c = p.component.get()) {
                // Taken while the component is still whole; erasing it from the owner's list below
                // frees it.
                GameObject& owner = c->gameObject();
                teardownComponent(*c);
                auto& list = owner.components_;
                std::erase_if(list, [c](auto& u) { return u.get() == c; });
            }
        }
    }
    compactComponents();
}

// isAlive() && isActiveAndEnabled() in one walk up the parents: what the
// passes ask of every component, every frame.
bool Engine::runsInPasses(const Component& c) {
    if (!c.enabled_ || c.destroyRequested_ || c.destroyed_ || !c.object_) return false;
    for (const GameObject* o = c.object_; o; o = o->parent_)
        if (!o->activeSelf_ || o->destroyRequested_ || o->destroyed_) return false;
    return true;
}

void Engine::tick() {
    // 1. time
    time_.beginFrame();
    routines_.setClock(time_.frameCount() + 1, time_.timeAsDouble(), time_.unscaledTimeAsDouble());
    // 2. input
    runHooks(FramePhase::Input);
    // 3. completions from other threads
    mainThread_.drain();
    // 4. start + update over a snapshot
    ++passDepth_;
    // Fixed for all three loops: components created during the pass get their first start() next
    // frame. Every start() here comes before any update().
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && !c->started_ && runsInPasses(*c)) {
            c->started_ = true;
            c->start();
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && runsInPasses(*c)) c->update();
    }
    // 5. routines, then deferred calls in request order
    routines_.runPass();
    if (!deferred_.empty()) {
        // Moved out first, so an action that defers another leaves it for the next frame.
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& action : batch) action();
    }
    // 6. late update
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && runsInPasses(*c)) c->lateUpdate();
    }
    // Lowered before the flush below, which could not compact otherwise.
    --passDepth_;
    // 7-8. tweens, render
    runHooks(FramePhase::Tweens);
    runHooks(FramePhase::Render);
    // 9. end of frame
    flushDestroyQueue(false);
    runHooks(FramePhase::EndOfFrame);
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
    time_.endFrame();
}

void Engine::quit() {
    if (shutDown_) return;
    if (!quitting_) {
        quitting_ = true;
        quitting.invoke();
    }
    // Delayed destroys run now too, whatever their due time.
    flushDestroyQueue(true);
    auto tearAll = [this](Scene& s) {
        std::vector<GameObject*> roots;
        for (auto& r : s.roots_) roots.push_back(r.get());
        for (GameObject* r : roots) teardown(*r, false);
        std::vector<std::unique_ptr<GameObject>> doomed;
        doomed.swap(s.roots_);
    };
    for (auto& s : scenes_) tearAll(*s);
    tearAll(*persistent_);
    compactComponents();
    // Set before the handlers run, so a quit() from one of them returns at once.
    shutDown_ = true;
    shutDown.invoke();
}

}  // namespace engine
