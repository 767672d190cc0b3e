#pragma once
// The service registry, keyed by service type. Singletons are built once, on
// first request; transients anew on every request. A component service is
// built as a new scene object; a plain one with its default constructor.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "core/i_multi_scene_singleton.h"
#include "core/type_name.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/log.h"

// What Resolve hands out. A plain service is shared with the registry (a
// transient is owned by the caller alone); a component service is owned by
// its scene object and reads null once that object is destroyed.
template <class T>
class ServicePtr {
public:
    ServicePtr() = default;
    static ServicePtr shared(std::shared_ptr<T> object) {
        ServicePtr p;
        p.owned_ = std::move(object);
        return p;
    }
    static ServicePtr component(T* object, std::weak_ptr<engine::LifeToken> life) {
        ServicePtr p;
        p.raw_ = object;
        p.life_ = std::move(life);
        return p;
    }

    T* get() const {
        if (owned_) return owned_.get();
        auto token = life_.lock();
        return (raw_ && token && token->alive) ? raw_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<T> owned_;
    T* raw_ = nullptr;
    std::weak_ptr<engine::LifeToken> life_;
};

class ServiceFactory {
public:
    // The one registry, made on first use.
    static ServiceFactory& Instance();

    template <class TConcrete>
    void RegisterSingleton() {
        RegisterSingleton<TConcrete, TConcrete>();
    }
    template <class TAbstract, class TConcrete>
    void RegisterSingleton() {
        static_assert(std::is_base_of_v<TAbstract, TConcrete>);
        singletons[key<TAbstract>()] = registration<TAbstract, TConcrete>();
    }
    // Registers a plain object as the singleton of its type.
    template <class TConcrete>
    void RegisterSingleton(std::shared_ptr<TConcrete> instance) {
        singletons[key<TConcrete>()] = registration<TConcrete, TConcrete>();
        TConcrete* raw = instance.get();
        singletonInstances[key<TConcrete>()] = describe<TConcrete>(raw, std::move(instance));
    }
    // Registers a live component as the singleton of its type.
    template <class TConcrete>
        requires std::is_base_of_v<engine::Component, TConcrete>
    void RegisterSingleton(TConcrete& instance) {
        singletons[key<TConcrete>()] = registration<TConcrete, TConcrete>();
        singletonInstances[key<TConcrete>()] = describe<TConcrete>(&instance, nullptr);
    }
    template <class TAbstract, class TConcrete>
    void RegisterTransient() {
        static_assert(std::is_base_of_v<TAbstract, TConcrete>);
        static_assert(!std::is_base_of_v<engine::Component, TConcrete>,
                      "a transient service is a plain object");
        transients[key<TAbstract>()] = registration<TAbstract, TConcrete>();
    }

    // The instance for service type T, building a registered singleton on
    // first request unless onlyExisting; null when T is not registered (or,
    // with onlyExisting, not built yet).
    template <class T>
    ServicePtr<T> Resolve(bool onlyExisting = false) {
        const std::type_index type = key<T>();
        if (auto s = singletons.find(type); s != singletons.end()) {
            if (auto i = singletonInstances.find(type);
                i != singletonInstances.end() && i->second.alive())
                return view<T>(i->second);
            if (onlyExisting) return {};
            auto build = s->second.build;  // a copy: building may register more
            if (!build) return {};
            Built made = build();
            if (!made.service) return {};
            singletonInstances[type] = made;
            return view<T>(made);
        }
        if (auto t = transients.find(type); t != transients.end()) {
            auto build = t->second.build;
            if (!build) return {};
            return view<T>(build());
        }
        return {};
    }

    // No registrations (built instances are not counted).
    bool IsEmpty() const { return singletons.empty() && transients.empty(); }

    // Forgets every registration and instance except the live instances that
    // are IMultiSceneSingleton, which stay registered under their own runtime type.
    void Reset();

private:
    struct Built {
        std::shared_ptr<void> owned;  // plain objects; null for components
        void* service = nullptr;      // the object as the service type
        bool isComponent = false;
        std::weak_ptr<engine::LifeToken> life;
        IMultiSceneSingleton* multiScene = nullptr;
        std::type_index runtimeType = typeid(void);
        bool alive() const;
    };
    struct Registration {
        std::type_index concrete = typeid(void);
        std::function<Built()> build;
    };

    template <class T>
    static std::type_index key() {
        return std::type_index(typeid(T));
    }

    template <class TAbstract, class TConcrete>
    static Registration registration() {
        Registration r;
        r.concrete = key<TConcrete>();
        if constexpr (std::is_default_constructible_v<TConcrete>)
            r.build = [] { return make<TAbstract, TConcrete>(); };
        return r;
    }

    template <class TAbstract, class TConcrete>
    static Built make() {
        if constexpr (std::is_base_of_v<engine::Component, TConcrete>) {
            engine::Engine* e = engine::Engine::current();
            if (!e) {
                engine::logError("ServiceFactory: no engine to create " +
                                 fullTypeName<TAbstract>() + " in");
                return {};
            }
            engine::GameObject& object =
                e->createObject(fullTypeName<TAbstract>() + " (singleton)");
            return describe<TAbstract>(object.addComponent<TConcrete>(), nullptr);
        } else {
            auto object = std::make_shared<TConcrete>();
            TConcrete* raw = object.get();
            return describe<TAbstract>(raw, std::move(object));
        }
    }

    template <class TAbstract, class TConcrete>
    static Built describe(TConcrete* object, std::shared_ptr<void> owned) {
        Built i;
        i.owned = std::move(owned);
        i.service = static_cast<void*>(static_cast<TAbstract*>(object));
        if constexpr (std::is_base_of_v<engine::Component, TConcrete>) {
            i.isComponent = true;
            i.life = object->lifeToken();
        }
        if constexpr (std::is_polymorphic_v<TConcrete>) {
            i.multiScene = dynamic_cast<IMultiSceneSingleton*>(object);
            i.runtimeType = std::type_index(typeid(*object));
        } else {
            i.runtimeType = key<TConcrete>();
        }
        return i;
    }

    template <class T>
    static ServicePtr<T> view(const Built& i) {
        if (!i.service) return {};
        if (i.isComponent) return ServicePtr<T>::component(static_cast<T*>(i.service), i.life);
        return ServicePtr<T>::shared(std::shared_ptr<T>(i.owned, static_cast<T*>(i.service)));
    }

    std::map<std::type_index, Registration> singletons;
    std::map<std::type_index, Registration> transients;
    std::map<std::type_index, Built> singletonInstances;
};
