/*
 * Carries a popup through showing and hiding, and turns loosely typed parameters into text. Both
 * ways of hiding, animated or immediate, end in finishHide, which picks between deactivating and
 * destroying.
 */
#include "ui/ui_popup.h"

#include <cstdio>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/trace.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

UIPopup* UIPopup::Init(const std::vector<std::any>&) {
    return this;
}

void UIPopup::Show() {
    engine::traceEvent("popup", {{"name", Type()}, {"action", "show"}});
    if (UIAnimation* animation = getComponent<UIAnimation>()) animation->Show(nullptr);
    gameObject().setActive(true);
}

void UIPopup::Hide() {
    engine::traceEvent("popup", {{"name", Type()}, {"action", "hide"}});
    // A copy can be found by the manager only until its hide starts.
    if (!isInScene)
        if (UIManager* manager = UIManager::Instance()) manager->RemovePopup(this);
    UIAnimation* animation = getComponent<UIAnimation>();
    // With no animation, or on a popup that is not visible in the hierarchy, there is nothing to
    // play, so the hide finishes at once.
    if (!animation || !gameObject().activeInHierarchy()) {
        finishHide();
        return;
    }
    // The popup may be destroyed while the animation runs, so the callback checks a reference
    // first.
    animation->Hide([self = engine::Ref<UIPopup>(this)] {
        if (UIPopup* p = self.get()) p->finishHide();
    });
}

void UIPopup::finishHide() {
    if (isInScene) {
        gameObject().setActive(false);
        return;
    }
    // Without a recorded root, only the popup's own object is destroyed.
    engine::GameObject* root = copyRoot_.get();
    engine().destroy(root ? *root : gameObject());
}

std::string popupParamText(const std::vector<std::any>& param, std::size_t index) {
    if (index >= param.size()) return "";
    const std::any& v = param[index];
    // any_cast matches the exact stored type without converting, so each kind needs its own test;
    // an unsigned value, for one, falls through to the empty string.
    if (auto* s = std::any_cast<std::string>(&v)) return *s;
    if (auto* c = std::any_cast<const char*>(&v)) return *c ? *c : "";
    if (auto* i = std::any_cast<int>(&v)) return std::to_string(*i);
    if (auto* l = std::any_cast<long>(&v)) return std::to_string(*l);
    if (auto* b = std::any_cast<bool>(&v)) return *b ? "True" : "False";
    if (auto* f = std::any_cast<float>(&v)) {
        char text[32];
        // 0.5 gives "0.5", while 1234567 gives "1.23457e+06".
        std::snprintf(text, sizeof text, "%g", static_cast<double>(*f));
        return text;
    }
    if (auto* d = std::any_cast<double>(&v)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", *d);
        return text;
    }
    return "";
}
