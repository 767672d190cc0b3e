/*
 * Opens and closes panels by scaling them with the tweens of BehaviourController, doing the rest
 * of the work in the tween's completion callback. Those callbacks capture plain this, which holds
 * because the base skips them once the component is gone.
 */
#include "ui/base_pop_up.h"

using engine::Vec3;

BasePopUp::BasePopUp() {
    timePerforme = 0.3f;
    timeClose = 0.02f;
    easeType = engine::Ease::Spring;
    easeCloseType = engine::Ease::Linear;
}

void BasePopUp::start() {
    // Whether there is an exit button decides typeClosePopUp, overwriting an authored value.
    if (ButtonController* exit = BtnExit.get()) {
        typeClosePopUp = TypeClosePopUp::ClickButtonToClose;
        exit->OnClick([self = engine::Ref<BasePopUp>(this)](ButtonController&) {
            if (BasePopUp* p = self.get()) p->ClosePopUp();
        });
    } else {
        typeClosePopUp = TypeClosePopUp::ClickUpToClose;
    }
    OnActive();
}

void BasePopUp::OnActive() {
    transform().setLocalScale({0, 0, 0});
    ScaleTo(Vec3::one(), [this] { currentTypeClosePopUp = typeClosePopUp; });
}

void BasePopUp::ClosePopUp() {
    ScaleToClose({0, 0, 0}, [this] {
        if (_callbackClosePopUp) _callbackClosePopUp();
    });
}

void BasePopupInScene::OpenPopUp() {
    gameObject().setActive(true);
    // Closing uses ScaleTo() as well, so this time also applies to the next close.
    timePerforme = 0.3f;
    OnActive();
}

void BasePopupInScene::OnActive() {
    transform().setLocalScale({0, 0, 0});
    ScaleTo(Vec3::one(), [this] {
        openEvent_.invoke();
        currentTypeClosePopUp = typeClosePopUp;
    });
}

void BasePopupInScene::ClosePopUp() {
    ScaleTo({0, 0, 0}, [this] {
        if (_callbackClosePopUp) _callbackClosePopUp();
        closeEvent_.invoke();
        // Deactivation comes last, so the callback and the listeners still find the panel active.
        gameObject().setActive(false);
    });
}

void BasePopupInScene::ClosePopUpEvent(std::function<void()> callback) {
    if (callback) closeEvent_.subscribe(std::move(callback));
}

void BasePopupInScene::OpenPopUpEvent(std::function<void()> callback) {
    if (callback) openEvent_.subscribe(std::move(callback));
}
