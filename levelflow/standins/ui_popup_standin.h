#pragma once
// Stand-in for UIPopup, the base of the popups the popup manager shows, until
// the popup manager lands in ui/. Showing and hiding write a trace event of
// kind "popup" with "name" (the class name) and "action" ("show" or "hide").

#include <any>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"

class UIPopup : public engine::Component {
public:
    // The registered object lives in the scene and is reused (hidden by deactivation).
    bool isInScene = true;

    // The popup's class name: the registration key.
    std::string Type() const { return typeName(); }

    // Reads the popup's parameters; returns the popup, or null to refuse the show.
    virtual UIPopup* Init(const std::vector<std::any>& param);
    virtual void Show();
    virtual void Hide();
};

// A parameter of a popup as text: strings as they are, numbers in decimal.
std::string popupParamText(const std::vector<std::any>& param, std::size_t index);
