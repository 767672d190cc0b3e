#pragma once
// Stand-in for UIManager, the popup manager, until it lands in ui/: the calls
// the level loop makes. A popup class that the scene did not register is made
// on demand, inactive, on a child of the manager's object, so the loop runs
// without authored popups.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "core/ombrel_common_singleton.h"
#include "levelflow/standins/ui_popup_standin.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"

class UIManager : public Ombrel::Common::Singleton<UIManager> {
public:
    // The popups of the scene.
    std::vector<engine::Ref<UIPopup>> popupProperties;

    // Registers the popups, then calls `callback` if given.
    void Init(std::function<void()> callback);

    // The instance of T: registered, else made now.
    template <class T>
    T* GetPopup() {
        for (auto& p : popupProperties)
            if (auto* t = dynamic_cast<T*>(p.get())) return t;
        for (auto& p : made_)
            if (auto* t = dynamic_cast<T*>(p.get())) return t;
        engine::GameObject& object = engine().createChild(gameObject(), "Popup");
        object.setActive(false);
        T* made = object.addComponent<T>();
        object.setName(made->Type());
        made_.emplace_back(made);
        return made;
    }
    // Init(parameter) then Show(); null, with "Cant Find Popup", when Init refuses.
    template <class T>
    T* ShowPopup(const std::vector<std::any>& parameter = {}) {
        T* popup = GetPopup<T>();
        UIPopup* ready = popup->Init(parameter);
        if (!ready) {
            cantFind();
            return nullptr;
        }
        ready->Show();
        return dynamic_cast<T*>(ready);
    }
    template <class T>
    void HidePopup() {
        GetPopup<T>()->Hide();
    }

    // The HUD and the tool strip of the level now on screen.
    void StartLevel();
    void ShowMainUI();
    void HideMainUI();
    void InitTool();

    std::string typeName() const override { return "UIManager"; }

private:
    static void cantFind();
    std::vector<engine::Ref<UIPopup>> made_;
};
