#pragma once
// The popup manager: every popup the game can show, registered by class name
// when the level manager starts (Init). A popup is found or made on request,
// handed its parameters, shown and hidden.
//
// An entry of popupProperties is either a popup object in the scene (reused,
// hidden by deactivation) or a template: a prefab resource, copied when the
// popup is asked for and no live copy exists, the copy destroyed once it has
// hidden. A copy can be found only until its Hide() starts.
//
// Asking for a class that was never registered logs an error naming it and
// gives null (nothing is shown or hidden).

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ombrel_common_singleton.h"
#include "core/type_name.h"
#include "platform/engine/core/handle.h"
#include "ui/ui_popup.h"

namespace engine {
class ObjectTemplate;
}

class UIManager : public Ombrel::Common::Singleton<UIManager> {
public:
    struct PopupProperty {
        // The in-scene popup, or (for a template) the dormant copy the manager
        // keeps to know its class; set from `prefab` by Init.
        engine::Ref<UIPopup> popup;
        // Resource path of a template popup ("UI/Popups/Hint"); empty for an in-scene one.
        std::string prefab;
        // The template `prefab` was read into.
        std::shared_ptr<const engine::ObjectTemplate> source;

        bool isInScene() const {
            const UIPopup* p = popup.get();
            return p && p->isInScene;
        }
    };

    // Every popup the game can show, as the scene lists them.
    std::vector<PopupProperty> popupProperties;
    // The registry, by class name; filled by Init.
    std::map<std::string, PopupProperty> dictionaryPopup;
    // The live copies made from templates.
    std::vector<engine::Ref<UIPopup>> popupContainer;

    // Registers popupProperties in order ("WARNING: Popup has duplicate" for a
    // second entry of a class, the first stays), then calls `callback` if given.
    void Init(std::function<void()> callback);

    // The in-scene popup, or a live copy of the template, or a new copy.
    UIPopup* GetPopup(PopupProperty& property);
    // The same by registered class name; null (with an error) when never registered.
    UIPopup* GetPopup(const std::string& type);
    // Init(parameter) on the instance; when it gives a popup, Show() and return
    // it, else "Cant Find Popup" and null.
    UIPopup* ShowPopup(const std::string& type, const std::vector<std::any>& parameter = {});
    void HidePopup(const std::string& type);

    // The registration key of T: its class name without namespaces, as
    // UIPopup::Type() gives it.
    template <class T>
    static std::string popupKey() {
        const std::string name = fullTypeName<T>();
        return name.substr(name.rfind('.') + 1);
    }
    template <class T>
    T* GetPopup() {
        return dynamic_cast<T*>(GetPopup(popupKey<T>()));
    }
    template <class T>
    T* ShowPopup(const std::vector<std::any>& parameter = {}) {
        return dynamic_cast<T*>(ShowPopup(popupKey<T>(), parameter));
    }
    template <class T>
    void HidePopup() {
        HidePopup(popupKey<T>());
    }

    // A copy leaves popupContainer (its hide has started).
    void RemovePopup(UIPopup* popup);

    // The HUD and the tool tray of the level that has just loaded.
    void StartLevel();
    // The HUD with "LEVEL " + (stored CurrentLevelDisplay + 1) and the level's title.
    void ShowMainUI();
    void HideMainUI();
    // The tool tray with the current level's kind.
    void InitTool();
    void ShowSetting();
    // Asks for the "Hide Setting" interstitial, then hides the settings popup
    // when it has closed (at once when none is shown).
    void HideSetting();

    std::string typeName() const override { return "UIManager"; }

private:
    bool resolve(PopupProperty& property, std::size_t index);
    engine::Ref<engine::GameObject> templates_;
};
