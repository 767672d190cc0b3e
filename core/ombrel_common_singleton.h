#pragma once
// Base of a component singleton of the in-house common library. Instance()
// holds the live T: found among the loaded scenes, or else made on a new
// object named "<full type name> (Singleton)" that survives scene changes.
//
//   class GameManager : public Ombrel::Common::Singleton<GameManager> { ... };
//   GameManager::Instance()->NextLevel();

#include <mutex>

#include "core/type_name.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/log.h"

namespace Ombrel::Common {

template <class T>
class Singleton : public engine::Component {
public:
    // Null only when no engine exists.
    static T* Instance() {
        State& s = state();
        // Recursive: T's awake, run while it is being added, may ask for Instance().
        std::lock_guard lock(s.lock);
        if (T* held = s.instance.get()) return held;
        engine::Engine* e = engine::Engine::current();
        if (!e) {
            engine::logError(fullTypeName<T>() + ": no engine to find or create the singleton in");
            return nullptr;
        }
        T* found = e->findObjectOfType<T>();
        if (!found) {
            engine::GameObject& object = e->createObject(fullTypeName<T>() + " (Singleton)");
            found = object.addComponent<T>();
            e->dontDestroyOnLoad(object);
        }
        s.instance.reset(found);
        return found;
    }

protected:
    Singleton() = default;

private:
    struct State {
        std::recursive_mutex lock;
        engine::Ref<T> instance;  // reads null once the held T is destroyed
    };
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace Ombrel::Common
