#pragma once
// Colour access for tweens. Render and UI components (sprites, UI images and
// texts, canvas groups) register once how their colour is read and written;
// fades and colour tweens then reach them on any object without knowing their
// types. A component that only has an alpha reports white with that alpha and
// keeps only the alpha it is given.

#include <functional>
#include <optional>
#include <typeindex>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/animation/tween.h"

namespace engine {

class TweenColorTargets {
public:
    // The table fades and TweenAnimation use; filled at start-up, main thread only.
    static TweenColorTargets& global();

    // Registers (or replaces) the colour access of component type T.
    template <class T>
    void add(std::function<Color(const T&)> get, std::function<void(T&, Color)> set) {
        static_assert(std::is_base_of_v<Component, T>);
        Entry e{std::type_index(typeid(T)),
                [](GameObject& o) -> Component* { return o.getComponent<T>(); },
                [get = std::move(get)](const Component& c) { return get(static_cast<const T&>(c)); },
                [set = std::move(set)](Component& c, Color v) { set(static_cast<T&>(c), v); }};
        for (auto& existing : entries_) {
            if (existing.type == e.type) {
                existing = std::move(e);
                return;
            }
        }
        entries_.push_back(std::move(e));
    }

    // Reads and writes the colour of one component; valid while it lives.
    struct Access {
        Component* component = nullptr;
        std::function<Color()> get;
        std::function<void(Color)> set;
    };
    // The first registered type found on `object`, in registration order.
    std::optional<Access> find(GameObject& object) const;
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::type_index type;
        std::function<Component*(GameObject&)> find;
        std::function<Color(const Component&)> get;
        std::function<void(Component&, Color)> set;
    };
    std::vector<Entry> entries_;
};

// Tweens the alpha of the object's registered colour; an empty Tween (and a
// warning) when the object has none.
Tween fadeTo(Tweens& tweens, GameObject& object, float alpha, float duration);
// Tweens the whole colour the same way.
Tween colorTo(Tweens& tweens, GameObject& object, Color to, float duration);

}  // namespace engine
