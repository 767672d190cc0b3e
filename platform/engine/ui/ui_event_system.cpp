/*
 * Drives UI controls and scroll views from the state of the primary pointer. Installing the pass
 * subscribes it to the input service's update signal, and each signal is packed into one frame of
 * pointer data and processed. A press stores the control and scroll view found under it, and later
 * frames act on those stored references until the release or a drag drops them.
 */
#include "platform/engine/ui/ui_event_system.h"

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/ui_grid_layout.h"
#include "platform/engine/ui/ui_raycast.h"
#include "platform/engine/ui/ui_scroll_view.h"
#include "platform/engine/ui/ui_selectable.h"

namespace engine {

namespace {
Vec2 screenSizeOf(Engine& engine) {
    Screen& s = Screen::of(engine);
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}
}  // namespace

bool isPointerOverUiElement(Engine& engine) {
    return isPointerOverUiElement(engine, Input::install(engine).pointerPosition(), screenSizeOf(engine));
}

UiEventSystem& UiEventSystem::install(Engine& engine) {
    // Repeated calls return the same pass, so the input signal is not subscribed twice.
    if (auto* existing = engine.service<UiEventSystem>()) return *existing;
    auto made = std::make_shared<UiEventSystem>(engine);
    engine.setService<UiEventSystem>(made);
    Input& input = Input::install(engine);
    // A weak reference, so the subscription does not keep the pass alive and does nothing once it
    // is gone.
    std::weak_ptr<UiEventSystem> weak = made;
    input.updated.subscribe([weak, &engine, &input] {
        auto ui = weak.lock();
        if (!ui) return;
        PointerFrame p{input.pointerWentDown(), input.pointerHeld(), input.pointerWentUp(), input.pointerPosition(),
                       input.pressPosition()};
        ui->process(p, screenSizeOf(engine));
    });
    return *made;
}

Selectable* UiEventSystem::controlAt(Vec2 point, Vec2 screenSize, ScrollView** scroll) const {
    auto hits = uiRaycastAll(engine_, point, screenSize);
    if (scroll) *scroll = nullptr;
    if (hits.empty()) return nullptr;
    Selectable* control = nullptr;
    // Starts from the topmost graphic alone and climbs to the root. A control that is not
    // interactable is passed over, so the press can reach one further up.
    for (GameObject* o = &hits.front().graphic->gameObject(); o; o = o->parent()) {
        if (!control)
            if (auto* s = o->getComponent<Selectable>(); s && s->isInteractable()) control = s;
        if (scroll && !*scroll)
            if (auto* v = o->getComponent<ScrollView>(); v && v->isActiveAndEnabled()) *scroll = v;
    }
    return control;
}

void UiEventSystem::process(const PointerFrame& pointer, Vec2 screenSize) {
    // Laid out before the hit tests, so they see the grids' current positions.
    GridLayout::applyAll(engine_, screenSize);
    // Handled ahead of the release, so a tap that begins and ends in one frame passes through both
    // blocks.
    if (pointer.wentDown) {
        ScrollView* scroll = nullptr;
        Selectable* control = controlAt(pointer.pressPosition, screenSize, &scroll);
        pressed_.reset(control);
        scroll_.reset(scroll);
        dragging_ = false;
        pressAt_ = last_ = pointer.pressPosition;
        if (control) control->onPointerDown();
    }
    if (pointer.held || pointer.wentUp) {
        ScrollView* scroll = scroll_.get();
        if (scroll && !dragging_ && Vec2::distance(pointer.position, pressAt_) > dragThreshold) {
            dragging_ = true;
            // The press turns into a scroll: the control is told and then dropped, so the release
            // gives it no click.
            if (Selectable* p = pressed_.get()) p->cancelPress();
            pressed_.reset();
        }
        if (scroll && dragging_) scroll->scrollBy(pointer.position - last_, screenSize);
        // Also updated before the drag starts, so the content does not jump. Pressed at y = 100,
        // then at 108 and 112, the drag begins in the last frame and scrolls by 4, not 12.
        last_ = pointer.position;
    }
    if (pointer.wentUp) {
        if (Selectable* p = pressed_.get()) {
            // Cleared before the handler runs, so click listeners already see no pressed control.
            pressed_.reset();
            bool over = controlAt(pointer.position, screenSize, nullptr) == p;
            p->onPointerUp(over);
        }
        scroll_.reset();
        dragging_ = false;
    }
}

}  // namespace engine
