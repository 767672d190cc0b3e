#pragma once
// Base of the free-standing dialogs (settings, rate, consent, …), loaded by
// resource path on first use through DialogManager. A stacked dialog goes
// above every other open dialog each time it is enabled (its canvas one
// sorting order higher than the highest of them) and pops in with a scale
// animation on real time.

#include <functional>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_rect_transform.h"

class BaseDialog : public engine::Component {
public:
    using BoxCallbackDelegate = std::function<void()>;

    // Every stacked dialog that was ever enabled, pushed on each enable and
    // never popped; entries gone or inactive are skipped when it is read.
    static inline std::vector<engine::Ref<BaseDialog>> StackBox;

    // Called by DestroyBox().
    BoxCallbackDelegate OnCloseBox;
    // The part that scales in.
    engine::Ref<engine::RectTransform> mainPanel;
    // Animate the appearance.
    bool isAnim = true;
    // Called when the appearance has ended.
    std::function<void()> OnAppearDone;
    // One-shot: called when a stacked dialog is disabled.
    std::function<void()> actionCloseBase;
    // The dialog takes part in the stack.
    bool isStack = true;
    // The canvas of the dialog's object, taken on creation.
    engine::Ref<engine::Canvas> canvas;

    // Seconds of the appearance.
    static constexpr float kAppearSeconds = 0.5f;

    // Puts the canvas one sorting order above every open stacked dialog.
    virtual void OnStart();
    // Nothing in the base.
    virtual void ActionDoOff() {}
    // mainPanel grows from nothing (with isAnim), then OnAppearDone.
    virtual void DoAppear();
    virtual void Show();
    virtual void Hide();
    // OnCloseBox, then the dialog's object is destroyed.
    void DestroyBox();

    std::string typeName() const override { return "BaseDialog"; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
};
