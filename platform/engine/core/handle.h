#pragma once
// Weak references that detect when their target is gone. Every object and
// component carries a life token; a Ref keeps a weak pointer to it, so a Ref to
// a destroyed target reads as null instead of dangling.

#include <memory>

namespace engine {

struct LifeToken {
    bool alive = true;
};

// Base of anything that Refs may point at.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() { token_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    // Marks the target dead before its memory goes (called at destruction time).
    void endLife() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

    void reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? std::weak_ptr<LifeToken>(target->lifeToken()) : std::weak_ptr<LifeToken>();
    }

    // The target, or null once it has been destroyed.
    T* get() const {
        if (!ptr_) return nullptr;
        auto t = token_.lock();
        return (t && t->alive) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

}  // namespace engine
