#pragma once
// The engine: scenes, objects, the frame loop and the ambient services.
//
// One frame, in this fixed order (tick()):
//   1. time        the clock is read; scaled and unscaled deltas are set
//   2. input       Input phase hooks (the input backend polls here)
//   3. main thread completions posted by other threads run (asset loads, requests)
//   4. update      start() for components that have not started, then update(),
//                  over the components that existed when the pass began
//   5. routines    routine steps that are due, then deferred calls in request order
//   6. late update lateUpdate() over the same snapshot rule
//   7. tweens      Tweens phase hooks
//   8. render      Render phase hooks
//   9. end         queued destructions run (onDisable, onDestroy), then the
//                  EndOfFrame hooks; the clock ends the frame
// Objects made during a pass start on the next frame; objects destroyed during
// a pass are removed at the end of the frame, so a pass never sees a freed one.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/core/main_thread.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"

namespace engine {

enum class FramePhase { Input, Tweens, Render, EndOfFrame };

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<FixedStepClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that exists now (one at a time), or null.
    static Engine* current();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    // Ambient services by type (input, preferences, assets, audio, renderer …).
    template <class T>
    void setService(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::move(service);
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) return nullptr;
        return std::any_cast<std::shared_ptr<T>>(it->second).get();
    }

    // --- scenes -----------------------------------------------------------
    // Makes an empty loaded scene; the first one made becomes the active scene.
    Scene& createScene(const std::string& name, int buildIndex = -1);
    Scene* activeScene() const { return active_; }
    void setActiveScene(Scene& scene) { active_ = &scene; }
    // Loaded scenes in load order, the survivors' scene excluded.
    std::vector<Scene*> loadedScenes() const;
    Scene* findScene(const std::string& name) const;
    // The hidden scene of objects that survive scene changes.
    Scene& persistentScene() { return *persistent_; }
    // Destroys the scene's objects now and raises sceneUnloaded.
    void unloadScene(Scene& scene);

    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<> quitting;
    // Raised once at the end of quit(), when every object is gone.
    Event<> shutDown;
    Event<bool> focusChanged;
    Event<bool> pauseChanged;
    // Raised while an object is being destroyed (tweens and timers tied to it die).
    Event<GameObject&> objectDestroyed;

    // --- objects ----------------------------------------------------------
    // A new active root object in `scene` (the active scene when null).
    GameObject& createObject(const std::string& name, Scene* scene = nullptr);
    // A new object under `parent`.
    GameObject& createChild(GameObject& parent, const std::string& name);
    // Moves a root object to the survivors' scene (children go with their root).
    void dontDestroyOnLoad(GameObject& object);
    // Destroys at the end of this frame, or after `delay` seconds of scaled time.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    // Destroys now; only for use outside the passes (tests, unloading, shutdown).
    void destroyImmediate(GameObject& object);
    // First active object of that name in the loaded scenes (survivors included).
    GameObject* findObject(const std::string& name) const;

    // First live component of type T in creation order; active ones only unless asked.
    // Without includeInactive the engine's per-type list answers, at the cost
    // of the matches; a type is also found by a lookup of any of its bases.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        if (includeInactive) {
            for (Component* c : components_)
                if (c && c->isAlive())
                    if (auto* t = dynamic_cast<T*>(c)) return t;
            return nullptr;
        }
        const TypeList& list = listOf<T>();
        return list.members.empty() ? nullptr : castTo<T>(list.members.front());
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if (includeInactive) {
            for (Component* c : components_)
                if (c && c->isAlive())
                    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return out;
        }
        const TypeList& list = listOf<T>();
        out.reserve(list.members.size());
        for (Component* c : list.members) out.push_back(castTo<T>(c));
        return out;
    }
    // The live components of type T on active objects, in creation order, as
    // the engine keeps them: valid until the next change to objects or
    // components (copy with findObjectsOfType to walk it while changing them).
    template <class T>
    const std::vector<Component*>& componentsOfType() const {
        return listOf<T>().members;
    }
    // Changes whenever that list changes.
    template <class T>
    std::uint64_t componentsOfTypeVersion() const {
        return listOf<T>().version;
    }

    // --- frame ------------------------------------------------------------
    // Runs `action` in this frame's routine pass (next frame's if that pass is over),
    // in request order.
    void callDeferred(std::function<void()> action);
    using HookId = long;
    HookId addHook(FramePhase phase, std::function<void()> hook);
    void removeHook(HookId id);

    // Runs one frame.
    void tick();
    // Frames run so far.
    std::int64_t frameCount() const { return time_.frameCount(); }

    // Asks the loop to stop; quit() then raises quitting once and tears down.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Raises `quitting` (once) and destroys every object.
    void quit();
    bool isQuitting() const { return quitting_; }
    bool isPlaying() const { return !shutDown_; }

    // Engine use: component bookkeeping.
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    // Engine use: after the object's subtree may have changed being alive or
    // active in the hierarchy, brings the per-type lists up to date.
    void relist(GameObject& subtree);
    void relist(Component& c);

private:
    // The live components on active objects whose type is one type or derives
    // from it, ordered by registration.
    struct TypeList {
        bool (*matches)(const Component*) = nullptr;
        std::vector<Component*> members;
        std::uint64_t version = 0;
    };
    // What one concrete component type belongs to, worked out once per list.
    struct ConcreteType {
        std::vector<TypeList*> lists;
        std::size_t checked = 0;  // lists_ entries looked at so far
    };
    template <class T>
    static bool isOfType(const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }
    template <class T>
    static T* castTo(Component* c) {
        if constexpr (requires { static_cast<T*>(c); }) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
    // A small number per type, the same in every engine.
    static std::size_t newTypeSlot();
    template <class T>
    static std::size_t typeSlot() {
        static const std::size_t slot = newTypeSlot();
        return slot;
    }
    template <class T>
    const TypeList& listOf() const {
        const std::size_t slot = typeSlot<T>();
        if (slot < listsBySlot_.size() && listsBySlot_[slot]) return *listsBySlot_[slot];
        return makeList(slot, &isOfType<T>);
    }
    const TypeList& makeList(std::size_t slot, bool (*matches)(const Component*)) const;
    ConcreteType& concreteTypeOf(Component& c) const;
    bool shouldList(const Component& c) const;
    void relistTree(GameObject& object);
    void addToLists(Component& c) const;
    void removeFromLists(Component& c) const;

    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due = 0;
    };
    void runHooks(FramePhase phase);
    static bool runsInPasses(const Component& c);
    void flushDestroyQueue(bool all);
    // Runs the destroy callbacks of the subtree; with `detach` the object is also
    // removed from its parent or scene (and freed).
    void teardown(GameObject& object, bool detach = true);
    void teardownComponent(Component& c);
    void removeObject(GameObject& object);
    void compactComponents();

    static Engine* current_;
    Time time_;
    RoutineScheduler routines_;
    MainThreadQueue mainThread_;
    std::unordered_map<std::type_index, std::any> services_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<Component*> components_;
    std::uint64_t nextComponentSeq_ = 1;
    mutable std::vector<std::unique_ptr<TypeList>> listsBySlot_;
    mutable std::vector<TypeList*> lists_;  // in the order they were made
    mutable std::unordered_map<const std::type_info*, std::unique_ptr<ConcreteType>> concreteTypes_;
    bool componentsDirty_ = false;
    int passDepth_ = 0;  // >0 while a pass walks components_ by index
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::function<void()>> deferred_;
    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    HookId nextHook_ = 1;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool shutDown_ = false;
};

}  // namespace engine
