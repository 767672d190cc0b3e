#pragma once
// The game's entry to the message bus: each call finds the router through the
// service registry and forwards to it. Without a registered router (start-up
// not run) a call logs an error and does nothing.

#include <memory>

#include "core/delegate.h"
#include "core/message_router.h"
#include "core/service_factory.h"
#include "platform/engine/reactive/reactive.h"

class GameUtils {
public:
    template <class T>
    static void RaiseMessage(const T& msg) {
        if (auto r = router()) r->RaiseMessage(msg);
    }
    template <class T>
    static void AddHandler(Delegate<T> callback) {
        if (auto r = router()) r->AddHandler<T>(std::move(callback));
    }
    template <class T>
    static void RemoveHandler(const Delegate<T>& callback) {
        if (auto r = router()) r->RemoveHandler<T>(callback);
    }

    // A stream of T messages: subscribing adds a handler, disposing removes it.
    // Like any bus subscription it ends at the next scene unload.
    template <class T>
    static engine::Observable<T> AsObservable() {
        return engine::create<T>([](engine::Subscriber<T> s) {
            // The token is this subscription's identity; the router's copy of the
            // callback keeps it alive, so an expired token means the router has
            // already dropped the handler (a scene unload) and there is nothing to remove.
            auto token = std::make_shared<char>();
            AddHandler<T>(Delegate<T>::keyed(token.get(), [s, token](const T& m) { s.next(m); }));
            std::weak_ptr<char> weak = token;
            return engine::Disposable([weak] {
                if (auto t = weak.lock()) RemoveHandler<T>(Delegate<T>::keyed(t.get(), nullptr));
            });
        });
    }

private:
    static ServicePtr<MessageRouter> router();
};
