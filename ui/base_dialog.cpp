/*
 * Runs a dialog off the engine's enable and disable callbacks: Show() and Hide() only switch the
 * object, and a stacked dialog then joins StackBox, starts its appearance and raises its canvas.
 * With isStack off, none of this happens on enabling.
 */
#include "ui/base_dialog.h"

#include <algorithm>

#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/camera.h"

void BaseDialog::awake() {
    engine::Canvas* own = getComponent<engine::Canvas>();
    canvas.reset(own);
    if (!own) return;
    own->setWorldCamera(engine::Camera::main(engine()));
    own->setSortingLayerName("GUI");
}

void BaseDialog::onEnable() {
    if (!isStack) return;
    StackBox.emplace_back(this);
    DoAppear();
    OnStart();
}

void BaseDialog::onDisable() {
    if (!isStack) return;
    // The callback is moved out and the member cleared before the call, so it runs once and may
    // itself set a new one.
    if (auto once = std::move(actionCloseBase)) {
        actionCloseBase = nullptr;
        once();
    }
}

void BaseDialog::OnStart() {
    int highest = 0;
    for (const auto& entry : StackBox) {
        const BaseDialog* dialog = entry.get();
        if (!dialog || !dialog->gameObject().activeInHierarchy()) continue;
        if (const engine::Canvas* c = dialog->canvas.get()) highest = std::max(highest, c->sortingOrder());
    }
    // The dialog is in StackBox already, so its own old order counts while it is active: alone at
    // 5, it goes to 6.
    if (engine::Canvas* own = canvas.get()) own->setSortingOrder(highest + 1);
}

void BaseDialog::DoAppear() {
    if (!isAnim) {
        if (OnAppearDone) OnAppearDone();
        return;
    }
    engine::RectTransform* panel = mainPanel.get();
    if (!panel) return;
    engine::GameObject& target = panel->gameObject();
    target.transform().setLocalScale({0, 0, 0});
    engine::Tweens::of(engine())
        .scale(target, engine::Vec3::one(), kAppearSeconds)
        .ease(engine::Ease::OutBack)
        .unscaled()
        .onComplete([self = engine::Ref<BaseDialog>(this)] {
            // The dialog can be destroyed during the animation, hence the reference.
            if (BaseDialog* d = self.get(); d && d->OnAppearDone) d->OnAppearDone();
        });
}

void BaseDialog::Show() {
    gameObject().setActive(true);
}

void BaseDialog::Hide() {
    gameObject().setActive(false);
}

void BaseDialog::DestroyBox() {
    if (OnCloseBox) OnCloseBox();
    engine().destroy(gameObject());
}
