#pragma once
// The popups of the level loop built in code, as the main scene holds them:
// the HUD (level line, riddle, hint button with its video badge), the tool
// tray (an icon for erase and one for draw levels), the win popup, the
// transition curtain and the hint popup, all in the scene and registered with a UIManager that
// Init() has not run on yet (the level manager runs it).

#include <string>

#include "levelflow/hint_button.h"
#include "levelflow/hint_popup.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_text.h"
#include "ui/main_popup.h"
#include "ui/tool.h"
#include "ui/transition_popup.h"
#include "ui/ui_manager.h"
#include "ui/win_popup.h"

namespace popup_testing {

struct PopupScene {
    UIManager* manager = nullptr;
    MainPopup* hud = nullptr;
    engine::GameObject* hintButton = nullptr;
    engine::GameObject* badge = nullptr;
    Tool* tool = nullptr;
    engine::GameObject* eraserIcon = nullptr;
    engine::GameObject* pencilIcon = nullptr;
    WinPopup* win = nullptr;
    TransitionPopup* transition = nullptr;
    HintPopup* hint = nullptr;
};

inline engine::GameObject& uiChild(engine::Engine& e, engine::GameObject& parent, const std::string& name) {
    engine::GameObject& o = e.createChild(parent, name);
    o.addComponent<engine::RectTransform>();
    return o;
}

inline engine::Text* textOn(engine::Engine& e, engine::GameObject& parent, const std::string& name) {
    return uiChild(e, parent, name).addComponent<engine::Text>();
}

// Builds the popups under a canvas and registers them, in this order: the
// HUD, the tool tray, the win popup, the curtain, the hint popup.
inline PopupScene buildPopupScene(engine::Engine& e) {
    PopupScene s;
    engine::GameObject& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::RectTransform>();

    engine::GameObject& hudObject = uiChild(e, canvas, "HUD");
    hudObject.setActive(false);
    s.hud = hudObject.addComponent<MainPopup>();
    s.hud->levelLabel.reset(textOn(e, hudObject, "Level Label"));
    s.hud->levelTitle.reset(textOn(e, hudObject, "Riddle"));
    s.hintButton = &uiChild(e, hudObject, "Hint Button");
    s.hintButton->addComponent<engine::Image>();
    s.hintButton->addComponent<engine::Button>();
    auto* hint = s.hintButton->addComponent<HintButton>();
    s.badge = &uiChild(e, *s.hintButton, "Video Badge");
    hint->ads.reset(s.badge->getComponent<engine::RectTransform>());
    hint->hint.reset(uiChild(e, *s.hintButton, "Hint Icon").getComponent<engine::RectTransform>());
    s.hud->hintButton.reset(s.hintButton);

    engine::GameObject& toolObject = uiChild(e, canvas, "Tool Tray");
    toolObject.setActive(false);
    s.tool = toolObject.addComponent<Tool>();
    s.eraserIcon = &uiChild(e, toolObject, "Eraser");
    s.pencilIcon = &uiChild(e, toolObject, "Pencil");
    s.tool->data = {{LevelType::Erase, s.eraserIcon}, {LevelType::Draw, s.pencilIcon}};

    engine::GameObject& winObject = uiChild(e, canvas, "WinPopup");
    winObject.setActive(false);
    s.win = winObject.addComponent<WinPopup>();
    s.win->titleWin.reset(textOn(e, winObject, "Win Text"));

    engine::GameObject& curtain = uiChild(e, canvas, "TransitionPopup");
    curtain.setActive(false);
    s.transition = curtain.addComponent<TransitionPopup>();
    s.transition->image.reset(curtain.addComponent<engine::Image>());

    engine::GameObject& hintObject = uiChild(e, canvas, "HintPopup");
    hintObject.setActive(false);
    s.hint = hintObject.addComponent<HintPopup>();
    s.hint->text.reset(textOn(e, hintObject, "Hint Text"));

    s.manager = e.createObject("UIManager").addComponent<UIManager>();
    for (UIPopup* p : std::initializer_list<UIPopup*>{s.hud, s.tool, s.win, s.transition, s.hint})
        s.manager->popupProperties.push_back({engine::Ref<UIPopup>(p), "", nullptr});
    return s;
}

}  // namespace popup_testing
