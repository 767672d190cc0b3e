#pragma once
// The typed message bus. Subscribers are kept per exact message type, in
// subscription order; a message reaches the subscribers of its own runtime
// type only (no base-class or interface matching).
//
// Re-entrancy: a raise walks the list as it stood when the raise began.
// Subscribers added meanwhile are called from the next raise on; removals
// asked for while any raise is running wait until the outermost raise ends.
// Main thread only.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/delegate.h"
#include "core/i_multi_scene_singleton.h"

// One subscription.
struct MessageHandler {
    // The object the callback is bound to; null for a free function.
    const void* Target = nullptr;
    // The callback, taking one argument of the message type.
    std::shared_ptr<const DelegateBase> Delegate;
    // Calls Delegate with a message of its type.
    void (*invoke)(const DelegateBase& callback, const void* message) = nullptr;
};

class MessageRouter : public IMultiSceneSingleton {
public:
    // Adds `callback` for messages of type T, unless the same callback is already there.
    template <class T>
    void AddHandler(Delegate<T> callback) {
        auto& list = handlers[std::type_index(typeid(T))];
        pruneDead(list);
        for (auto& h : list)
            if (h.Delegate->key() == callback.key()) return;
        MessageHandler h;
        h.Target = callback.target();
        h.Delegate = std::make_shared<const Delegate<T>>(std::move(callback));
        h.invoke = [](const DelegateBase& d, const void* m) {
            static_cast<const Delegate<T>&>(d)(*static_cast<const T*>(m));
        };
        list.push_back(std::move(h));
    }

    // Removes `callback` for type T; during a raise the removal waits for its end.
    template <class T>
    void RemoveHandler(const Delegate<T>& callback) {
        remove(std::type_index(typeid(T)), callback.key());
    }

    // Calls every subscriber of msg's exact runtime type, in order (for a class
    // without virtual functions that is the type it is passed as). An exception
    // from a subscriber stops the rest and reaches the caller.
    template <class T>
    void RaiseMessage(const T& msg) {
        const void* whole = &msg;
        if constexpr (std::is_polymorphic_v<T>) whole = dynamic_cast<const void*>(&msg);
        raise(std::type_index(typeid(msg)), whole);
    }

    // Drops every subscription.
    void Reset();

    // Finishes after one frame; the router needs nothing when a scene loads.
    engine::Routine HandleNewSceneLoaded() override;

    // True while a raise is calling subscribers.
    bool isRaisingMessage() const { return raising_ > 0; }
    std::size_t pendingRemovalCount() const { return pendingRemovals.size(); }
    template <class T>
    std::size_t handlerCount() const {
        auto it = handlers.find(std::type_index(typeid(T)));
        return it == handlers.end() ? 0 : it->second.size();
    }

private:
    struct PendingRemoval {
        std::type_index type;
        DelegateKey key;
    };

    void remove(std::type_index type, const DelegateKey& key);
    void raise(std::type_index type, const void* msg);
    void applyPendingRemovals();
    // Records whose target was destroyed never run again; they also must not
    // match a new object that happens to get the same address.
    static void pruneDead(std::vector<MessageHandler>& list);

    std::unordered_map<std::type_index, std::vector<MessageHandler>> handlers;
    std::vector<PendingRemoval> pendingRemovals;
    int raising_ = 0;  // nesting depth: a subscriber may raise another message
};
