/*
 * Turns the scene's popup list into a registry keyed by class name and serves lookups, shows and
 * hides from it. Init has to run first, since a request by name finds nothing before it. A show
 * goes from the name through GetPopup to an instance, then to the popup's own Init, then to Show()
 * on whatever that returned. Copies of templates stay in popupContainer until their hide starts,
 * so a later request reuses the live one.
 */
#include "ui/ui_manager.h"

#include "ads/advertisements.h"
#include "levelflow/level_base.h"
#include "levelflow/level_manager.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "progress/data_manager.h"

namespace {

constexpr const char* kSettingPopup = "SettingPopup";

LevelBase* currentLevel() {
    LevelManager* manager = LevelManager::Instance();
    return manager ? manager->CurrentLevel.get() : nullptr;
}

}  // namespace

bool UIManager::resolve(PopupProperty& property, std::size_t index) {
    const std::string where = "UIManager: popupProperties[" + std::to_string(index) + "]";
    if (property.prefab.empty()) {
        UIPopup* popup = property.popup.get();
        if (!popup) {
            engine::logError(where + ": no popup and no prefab");
            return false;
        }
        if (!popup->isInScene) {
            // Only prefab resources can be copied; a scene object is used as it is.
            engine::logError(where + ": " + popup->Type() +
                             " is marked as a template but lives in the scene; give its prefab instead");
            popup->isInScene = true;
        }
        return true;
    }
    auto* assets = engine().service<engine::Assets>();
    if (!assets) {
        engine::logError(where + ": no asset service to read " + property.prefab);
        return false;
    }
    std::string error;
    property.source = assets->loadAs<engine::ObjectTemplate>(property.prefab, &error);
    if (!property.source) {
        engine::logError(where + ": " + error);
        return false;
    }
    // One holder serves all templates. It is deactivated before anything is placed under it, so
    // the dormant copies are never active in the hierarchy.
    if (!templates_) {
        engine::GameObject& holder = engine().createChild(gameObject(), "Popup Templates");
        holder.setActive(false);
        templates_.reset(&holder);
    }
    engine::InstantiateOptions options;
    options.parent = templates_.get();
    // The key comes from a virtual call on the popup, so an instance has to exist before the class
    // can be registered.
    engine::GameObject& dormant = property.source->instantiate(engine(), options);
    UIPopup* popup = dormant.getComponentInChildren<UIPopup>(true);
    if (!popup) {
        engine::logError(where + ": " + property.prefab + " holds no popup");
        engine().destroy(dormant);
        property.source.reset();
        return false;
    }
    // The flag starts out true. Cleared, it makes PopupProperty::isInScene() false, so GetPopup
    // makes copies instead of handing out this dormant one.
    popup->isInScene = false;
    property.popup.reset(popup);
    return true;
}

void UIManager::Init(std::function<void()> callback) {
    for (std::size_t i = 0; i < popupProperties.size(); ++i) {
        PopupProperty& property = popupProperties[i];
        // A failed entry is already logged and is skipped; the others still register and the
        // callback still runs.
        if (!resolve(property, i)) continue;
        const std::string key = property.popup->Type();
        if (dictionaryPopup.count(key)) {
            engine::log("WARNING: Popup has duplicate");
            continue;
        }
        // The map holds its own copy of the entry, so later edits to popupProperties do not reach
        // the registry.
        dictionaryPopup.emplace(key, property);
    }
    if (callback) callback();
}

UIPopup* UIManager::GetPopup(PopupProperty& property) {
    UIPopup* popup = property.popup.get();
    if (!popup) return nullptr;
    if (property.isInScene()) return popup;
    const std::string type = popup->Type();
    // At most one live copy per class is handed out: the first whose reference still holds and
    // whose object is alive.
    for (auto& live : popupContainer)
        if (UIPopup* copy = live.get(); copy && copy->isAlive() && copy->Type() == type) return copy;
    if (!property.source) return nullptr;
    engine::GameObject& root = property.source->instantiate(engine());
    UIPopup* copy = root.getComponentInChildren<UIPopup>(true);
    if (!copy) {
        engine().destroy(root);
        return nullptr;
    }
    copy->isInScene = false;
    // The popup may sit below the root of its template, so the root is remembered for hiding to
    // destroy the whole tree.
    copy->setCopyRoot(&root);
    popupContainer.emplace_back(copy);
    return copy;
}

UIPopup* UIManager::GetPopup(const std::string& type) {
    auto it = dictionaryPopup.find(type);
    if (it == dictionaryPopup.end()) {
        engine::logError("UIManager: no popup registered as " + type);
        return nullptr;
    }
    return GetPopup(it->second);
}

UIPopup* UIManager::ShowPopup(const std::string& type, const std::vector<std::any>& parameter) {
    UIPopup* popup = GetPopup(type);
    if (!popup) return nullptr;
    // Init may return a different popup from the one looked up; the returned one is shown and
    // given to the caller.
    UIPopup* ready = popup->Init(parameter);
    if (!ready) {
        engine::log("Cant Find Popup");
        return nullptr;
    }
    ready->Show();
    return ready;
}

void UIManager::HidePopup(const std::string& type) {
    if (UIPopup* popup = GetPopup(type)) popup->Hide();
}

void UIManager::RemovePopup(UIPopup* popup) {
    // References that have gone null are dropped in the same pass.
    std::erase_if(popupContainer, [popup](const engine::Ref<UIPopup>& live) {
        return !live || live.get() == popup;
    });
}

void UIManager::StartLevel() {
    ShowMainUI();
    InitTool();
}

void UIManager::ShowMainUI() {
    LevelBase* level = currentLevel();
    // Parameters are read by position: a stored level of 4 gives "LEVEL 5" first, then the title,
    // empty without a level.
    ShowPopup("MainPopup",
              {std::string("LEVEL ") + std::to_string(DataManager::CurrentLevelDisplay() + 1),
               level ? level->title : std::string()});
}

void UIManager::HideMainUI() {
    HidePopup("MainPopup");
}

void UIManager::InitTool() {
    LevelBase* level = currentLevel();
    // Without a level on screen no kind matches, and the tray shows no icon.
    ShowPopup("Tool", {level ? std::any(level->levelType) : std::any()});
}

void UIManager::ShowSetting() {
    ShowPopup(kSettingPopup);
}

void UIManager::HideSetting() {
    // The ad may close after this manager is gone, so the callback holds a reference and checks it
    // instead of capturing this.
    engine::Ref<UIManager> self(this);
    auto hide = [self] {
        if (UIManager* m = self.get()) m->HidePopup(kSettingPopup);
    };
    if (auto* ads = Tovani::Ads::Advertisements::Instance())
        ads->ShowInterstitial(hide, "Hide Setting", true);
    else
        hide();
}
