#pragma once
// Base of a component singleton of the maker's framework. Like the common
// library's, plus a quit guard and a duplicate check:
//   - once a T has been destroyed, Instance() logs a warning and returns null
//     until another T is made (so nothing is re-created while the game quits);
//   - finding more than one T logs an error.
// The guard belongs to the engine run: a new engine starts with it clear.
//
//   class Advertisements : public Tovani::Singleton<Advertisements> { ... };

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/run_scope.h"
#include "core/type_name.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/log.h"

namespace Tovani {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (quitFlag()) {
            engine::logWarning(
                "[Singleton] Instance '" + fullTypeName<T>() +
                "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        State& s = state();
        // Recursive: T's awake, run while it is being added, may ask for Instance().
        std::lock_guard lock(s.lock);
        if (T* held = s.instance.get()) return held;
        engine::Engine* e = engine::Engine::current();
        if (!e) {
            engine::logError(fullTypeName<T>() + ": no engine to find or create the singleton in");
            return nullptr;
        }
        std::vector<T*> found = e->findObjectsOfType<T>();
        if (!found.empty()) {
            s.instance.reset(found.front());
            if (found.size() > 1) {
                engine::logError(
                    "[Singleton] Something went really wrong  - there should never be more than 1 "
                    "singleton! "
                    "Reopening the scene might fix it.");
                return found.front();
            }
            engine::log("[Singleton] Using instance already created: " +
                        found.front()->gameObject().name());
            return found.front();
        }
        engine::GameObject& object = e->createObject("(singleton) " + fullTypeName<T>());
        T* made = object.addComponent<T>();
        e->dontDestroyOnLoad(object);
        s.instance.reset(made);
        engine::log("[Singleton] An instance of " + fullTypeName<T>() +
                    " is needed in the scene, so '" + objectText(object) +
                    "' was created with DontDestroyOnLoad.");
        return made;
    }

    // True after a T was destroyed in this run and none has been made since.
    static bool applicationIsQuitting() { return quitFlag(); }

protected:
    // In the constructor and destructor, so that no subclass can skip them.
    Singleton() { quitFlag() = false; }
    ~Singleton() override { quitFlag() = true; }

private:
    struct State {
        std::recursive_mutex lock;
        engine::Ref<T> instance;
        bool applicationIsQuitting = false;
        std::uint64_t run = 0;  // the engine run the flag belongs to
    };
    static State& state() {
        static State s;
        return s;
    }
    static bool& quitFlag() {
        State& s = state();
        const std::uint64_t now = currentRunId();
        if (s.run != now) {
            s.run = now;
            s.applicationIsQuitting = false;
        }
        return s.applicationIsQuitting;
    }
    // How an object reads in a log: its name and its kind.
    static std::string objectText(const engine::GameObject& object) {
        return object.name() + " (GameObject)";
    }
};

}  // namespace Tovani
