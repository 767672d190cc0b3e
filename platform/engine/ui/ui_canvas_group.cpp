/*
 * Combines the settings of the canvas groups on an object and its ancestors by walking up the
 * parent chain with a shared helper.
 */
#include "platform/engine/ui/ui_canvas_group.h"

namespace engine {

namespace {
template <class F>
void eachGroup(const GameObject& object, F f) {
    // Disabled groups are skipped. Without an enabled group alpha is 1 and both switches are on;
    // two nested alphas of 0.5 give 0.25.
    for (const GameObject* o = &object; o; o = o->parent())
        for (CanvasGroup* g : o->getComponents<CanvasGroup>())
            if (g->enabled()) f(*g);
}
}  // namespace

float CanvasGroup::alphaOf(const GameObject& object) {
    float a = 1;
    eachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::interactableAt(const GameObject& object) {
    bool on = true;
    eachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable(); });
    return on;
}

bool CanvasGroup::blocksRaycastsAt(const GameObject& object) {
    bool on = true;
    eachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts(); });
    return on;
}

}  // namespace engine
