#pragma once
// The base of every popup the popup manager (UIManager) shows: the HUD, the
// tool tray, the hint, win and transition popups. Each one is registered under
// its class name. Showing and hiding write a trace event of kind "popup" with
// "name" (the class name) and "action" ("show" or "hide").
//
// A popup is either in the scene (reused: hiding deactivates it) or a copy of
// a template (made on demand, destroyed once it has hidden).

#include <any>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

class UIPopup : public engine::Component {
public:
    // The registered object lives in the scene and is reused; false for a
    // template and the copies made from it.
    bool isInScene = true;

    // The popup's class name: the registration key.
    std::string Type() const { return typeName(); }

    // Reads the popup's parameters; returns the popup, or null to refuse the show.
    virtual UIPopup* Init(const std::vector<std::any>& param);
    // Starts the show animation (when the object has a UIAnimation), then activates the object.
    virtual void Show();
    // A template copy leaves the manager's live copies at once; then the hide
    // animation runs (when there is one) and the object is deactivated (in the
    // scene) or destroyed (a copy).
    virtual void Hide();

    // The object a template copy destroys when it has hidden: the root built
    // from the template (set by the popup manager).
    void setCopyRoot(engine::GameObject* root) { copyRoot_.reset(root); }

    std::string typeName() const override { return "UIPopup"; }

private:
    void finishHide();
    engine::Ref<engine::GameObject> copyRoot_;
};

// A parameter of a popup as text: strings as they are, whole numbers in
// decimal, true and false as "True" and "False", floats with up to six
// significant digits; empty when the list is shorter or the value is of
// another kind.
std::string popupParamText(const std::vector<std::any>& param, std::size_t index);
