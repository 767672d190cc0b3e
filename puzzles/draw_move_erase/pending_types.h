#pragma once
// Types this folder uses whose own headers are still on their way into the
// tree. Each block gives way to the real header as soon as that is present;
// the stand-ins carry only what this folder calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if __has_include("levelflow/level_type.h")
#include "levelflow/level_type.h"
#else
// The kind of a level and of a tool.
enum class LevelType : std::int32_t {
    Erase = 0,
    Find = 1,
    DragAndDrop = 2,
    Draw = 3,
    ChooseCorrect = 4,
    Click = 5,
    Sort = 6,
};
#endif

#if __has_include("platform/engine/callback_list.h")
#include "platform/engine/callback_list.h"
#else
namespace engine {
template <class... Args>
class BasicCallbackList {
public:
    using Callback = std::function<void(Args...)>;
    void add(Callback callback) { calls_.push_back(std::move(callback)); }
    void clear() { calls_.clear(); }
    std::size_t size() const { return calls_.size(); }
    bool empty() const { return calls_.empty(); }
    void invoke(Args... args) const {
        auto snapshot = calls_;
        for (auto& call : snapshot) call(args...);
    }

private:
    std::vector<Callback> calls_;
};
using CallbackList = BasicCallbackList<>;
}  // namespace engine
#endif
