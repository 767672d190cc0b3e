/*
 * Gives popups their default behaviour: Init accepts whatever it is passed, and Show and Hide
 * switch the whole object on and off.
 */
#include "levelflow/standins/ui_popup_standin.h"

#include "platform/engine/core/trace.h"

UIPopup* UIPopup::Init(const std::vector<std::any>&) {
    return this;
}

void UIPopup::Show() {
    // Traced before activation, so this event precedes whatever enabling the object triggers.
    engine::traceEvent("popup", {{"name", Type()}, {"action", "show"}});
    gameObject().setActive(true);
}

void UIPopup::Hide() {
    engine::traceEvent("popup", {{"name", Type()}, {"action", "hide"}});
    gameObject().setActive(false);
}

std::string popupParamText(const std::vector<std::any>& param, std::size_t index) {
    if (index >= param.size()) return "";
    const std::any& v = param[index];
    // The pointer form of any_cast gives null on a mismatch instead of throwing. Types must match
    // exactly, so a float, for instance, ends as an empty string.
    if (auto* s = std::any_cast<std::string>(&v)) return *s;
    if (auto* c = std::any_cast<const char*>(&v)) return *c;
    if (auto* i = std::any_cast<int>(&v)) return std::to_string(*i);
    return "";
}
