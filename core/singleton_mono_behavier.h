#pragma once
// Base of a component singleton that is only ever found, never made:
// Instance() is the live T in the loaded scenes, or null with the error
// "<full type name> == null".
//
//   class PluginManager : public SingletonMonoBehavier<PluginManager> { ... };

#include "core/type_name.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/log.h"

template <class T>
class SingletonMonoBehavier : public engine::Component {
public:
    static T* Instance() {
        engine::Ref<T>& held = instance();
        if (T* t = held.get()) return t;
        engine::Engine* e = engine::Engine::current();
        T* found = e ? e->findObjectOfType<T>() : nullptr;
        if (!found) {
            engine::logError(fullTypeName<T>() + " == null");
            return nullptr;
        }
        held.reset(found);
        return found;
    }

protected:
    SingletonMonoBehavier() = default;

private:
    static engine::Ref<T>& instance() {
        static engine::Ref<T> held;
        return held;
    }
};
