#pragma once
// Asset-wired callback lists: zero or more calls configured in a level or scene
// file ("winAction", "onCorrect", …) and run in order. Game code holds one as a
// field and invokes it; an empty list does nothing.
//
//   engine::CallbackList winAction;                   // parameterless
//   engine::CallbackListOf<float> onLoadingProgress;  // passes a float to its calls
//   winAction.invoke();

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// The argument an asset-wired call is made with.
using CallValue = std::variant<std::monostate, bool, int, float, std::string>;

template <class... Args>
class BasicCallbackList {
public:
    using Callback = std::function<void(Args...)>;

    void add(Callback callback) { calls_.push_back(std::move(callback)); }
    void clear() { calls_.clear(); }
    std::size_t size() const { return calls_.size(); }
    bool empty() const { return calls_.empty(); }

    // Runs every call in order. Calls added or removed meanwhile take effect on
    // the next invoke.
    void invoke(Args... args) const {
        if (calls_.empty()) return;
        auto snapshot = calls_;
        for (auto& call : snapshot) call(args...);
    }

private:
    std::vector<Callback> calls_;
};

using CallbackList = BasicCallbackList<>;
template <class T>
using CallbackListOf = BasicCallbackList<T>;

namespace detail {
// Logged when a wired call's target was destroyed before the list ran.
void warnMissingCallTarget(const std::string& label);
}  // namespace detail

}  // namespace engine
