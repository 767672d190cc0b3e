#pragma once
// Panels placed in scenes that scale in when they open and out when they
// close. BasePopUp grows from nothing on start (and on every OnActive()) on
// real time and shrinks on ClosePopUp() on game time, staying active;
// BasePopupInScene opens on OpenPopUp(), closes with the open tween and then
// deactivates, telling its listeners.

#include <cstdint>
#include <functional>

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "ui/behaviour_controller.h"
#include "ui/button_controller.h"

enum class TypeClosePopUp : std::int32_t { ClickUpToClose = 0, ClickButtonToClose = 1, None = 2 };

class BasePopUp : public BehaviourController {
public:
    // The exit button; optional.
    engine::Ref<ButtonController> BtnExit;
    // Called when the close animation ends.
    std::function<void()> _callbackClosePopUp;
    // How the panel is meant to be closed, and the value in force (copied when the open ends).
    TypeClosePopUp typeClosePopUp = TypeClosePopUp::None;
    TypeClosePopUp currentTypeClosePopUp = TypeClosePopUp::None;

    BasePopUp();

    // The panel takes clicks on its area and does nothing with them.
    virtual void OnPointerClick() {}
    // Scale 0 -> 1 in timePerforme with easeType, on real time.
    virtual void OnActive();
    // Scale -> 0 in timeClose with easeCloseType, on game time; then _callbackClosePopUp.
    virtual void ClosePopUp();

    std::string typeName() const override { return "BasePopUp"; }

protected:
    void start() override;
};

class BasePopupInScene : public BasePopUp {
public:
    // Activates the panel, sets the open time to 0.3 s and opens it.
    void OpenPopUp();
    // As in BasePopUp, telling the open listeners before the close type is copied.
    void OnActive() override;
    // Scale -> 0 with the open tween, then _callbackClosePopUp, the close
    // listeners, and deactivation.
    void ClosePopUp() override;
    // Listeners are added for good.
    void ClosePopUpEvent(std::function<void()> callback);
    void OpenPopUpEvent(std::function<void()> callback);

    std::string typeName() const override { return "BasePopupInScene"; }

private:
    engine::Event<> closeEvent_;
    engine::Event<> openEvent_;
};
