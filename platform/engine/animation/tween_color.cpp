/*
 * Finds how an object's colour is read and written through a table of registered component types,
 * and builds fade and colour tweens on top. Both tween functions look up the access first and
 * return an empty Tween if there is none.
 */
#include "platform/engine/animation/tween_color.h"

#include "platform/engine/core/log.h"

namespace engine {

TweenColorTargets& TweenColorTargets::global() {
    static TweenColorTargets table;
    return table;
}

std::optional<TweenColorTargets::Access> TweenColorTargets::find(GameObject& object) const {
    for (const Entry& e : entries_) {
        Component* c = e.find(object);
        if (!c) continue;
        Access a;
        a.component = c;
        // The accessors are copied out of the entry, so they keep working if the table is later
        // cleared or the type registered again.
        a.get = [c, get = e.get] { return get(*c); };
        a.set = [c, set = e.set](Color v) { set(*c, v); };
        return a;
    }
    return std::nullopt;
}

namespace {
std::optional<TweenColorTargets::Access> colourOf(GameObject& object, const char* what) {
    auto access = TweenColorTargets::global().find(object);
    if (!access) logWarning(std::string(what) + ": \"" + object.name() + "\" has no colour to tween");
    return access;
}
}  // namespace

Tween fadeTo(Tweens& tweens, GameObject& object, float alpha, float duration) {
    auto access = colourOf(object, "fadeTo");
    if (!access) return {};
    return tweens.tweenFloat(
        *access->component, [get = access->get] { return get().a; },
        [get = access->get, set = access->set](float a) { set(get().withAlpha(a)); }, alpha, duration);
}

Tween colorTo(Tweens& tweens, GameObject& object, Color to, float duration) {
    auto access = colourOf(object, "colorTo");
    if (!access) return {};
    // The tween belongs to the component, not the object, so it ends when that component is
    // destroyed.
    return tweens.tweenColor(*access->component, access->get, access->set, to, duration);
}

}  // namespace engine
