#pragma once
// Comparable callbacks, for the message bus and the topic notifier, where
// "the same callback" means the same method on the same target.
//
// A Delegate<Arg> calls void(const Arg&) and is one of:
//   - a free function:            Delegate<Msg>(&OnMsg)
//   - a method on an object:      Delegate<Msg>(this, &Loading::OnAppOpenAd)
//   - any callable with a key:    Delegate<Msg>::keyed(this, [this](const Msg& m) { ... })
// Two delegates are equal when they name the same function (or method) on the
// same object, or carry the same key; what a keyed callable does is not
// compared, so one key stands for one callback.
//
// When the target (or key) is an engine object or component, the delegate
// watches its life: once the target is destroyed, calling does nothing and
// isTargetAlive() is false, so a forgotten unsubscribe never reaches freed memory.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/engine/core/handle.h"

// Identity of a callback: what kind, which object, which function.
class DelegateKey {
public:
    enum class Kind : unsigned char { Empty, Free, Member, Keyed };

    DelegateKey() = default;

    template <class P>
    static DelegateKey make(Kind kind, const void* target, const std::type_info* owner,
                            P callable) {
        static_assert(sizeof(P) <= sizeof(Bytes), "function pointer too large to compare");
        DelegateKey k;
        k.kind_ = kind;
        k.target_ = target;
        k.owner_ = owner;
        std::memcpy(k.callable_.data(), &callable, sizeof(P));
        return k;
    }
    static DelegateKey keyed(const void* key) {
        DelegateKey k;
        k.kind_ = Kind::Keyed;
        k.target_ = key;
        return k;
    }

    Kind kind() const { return kind_; }
    // The bound object (the key for a keyed callable); null for a free function.
    const void* target() const { return target_; }

    bool operator==(const DelegateKey& o) const {
        if (kind_ != o.kind_ || target_ != o.target_ || callable_ != o.callable_) return false;
        if (!owner_ || !o.owner_) return owner_ == o.owner_;
        return *owner_ == *o.owner_;
    }

private:
    using Bytes = std::array<unsigned char, 2 * sizeof(void*)>;
    Kind kind_ = Kind::Empty;
    const void* target_ = nullptr;
    const std::type_info* owner_ = nullptr;  // the class a method belongs to
    Bytes callable_{};
};

// What every Delegate<Arg> has, whatever its argument: identity and target life.
class DelegateBase {
public:
    const DelegateKey& key() const { return key_; }
    const void* target() const { return key_.target(); }
    // False once a watched target has been destroyed; true for unwatched ones.
    bool isTargetAlive() const {
        if (!watched_) return true;
        auto token = life_.lock();
        return token && token->alive;
    }
    bool sameAs(const DelegateBase& o) const { return key_ == o.key_; }

protected:
    template <class C>
    void watch(const C* target) {
        if constexpr (std::is_base_of_v<engine::Lifetime, C>) {
            if (target) {
                life_ = target->lifeToken();
                watched_ = true;
            }
        }
    }

    DelegateKey key_;
    std::weak_ptr<engine::LifeToken> life_;
    bool watched_ = false;
};

template <class Arg>
class Delegate : public DelegateBase {
public:
    using Function = std::function<void(const Arg&)>;

    Delegate() = default;

    // A free (static) function.
    Delegate(void (*function)(const Arg&)) : fn_(function) {
        key_ = DelegateKey::make(DelegateKey::Kind::Free, nullptr, nullptr, function);
    }

    // A method of M called on `target` (C is M or derives from it).
    template <class C, class M>
        requires std::is_base_of_v<M, C>
    Delegate(C* target, void (M::*method)(const Arg&)) {
        M* self = target;
        fn_ = [self, method](const Arg& a) { (self->*method)(a); };
        key_ = DelegateKey::make(DelegateKey::Kind::Member, static_cast<const void*>(self),
                                 &typeid(M), method);
        watch(target);
    }
    template <class C, class M>
        requires std::is_base_of_v<M, C>
    Delegate(const C* target, void (M::*method)(const Arg&) const) {
        const M* self = target;
        fn_ = [self, method](const Arg& a) { (self->*method)(a); };
        key_ = DelegateKey::make(DelegateKey::Kind::Member, static_cast<const void*>(self),
                                 &typeid(M), method);
        watch(target);
    }

    // Any callable, identified by `key` alone.
    template <class K, class F>
    static Delegate keyed(const K* key, F function) {
        Delegate d;
        d.fn_ = Function(std::move(function));
        d.key_ = DelegateKey::keyed(static_cast<const void*>(key));
        d.watch(key);
        return d;
    }

    // Calls the function unless its watched target is gone.
    void operator()(const Arg& a) const {
        if (fn_ && isTargetAlive()) fn_(a);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const Delegate& o) const { return sameAs(o); }

private:
    Function fn_;
};
