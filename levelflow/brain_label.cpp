/*
 * Keeps the number on screen in step with the stored Brain balance. The static operations write to
 * DataManager first and then reach the screen through the shared instance, which start sets.
 * Spending and plain adding go straight to UpdateBrain, while AddFly goes through flyIn, which
 * scatters icon copies around a point and lets the first arrival trigger UpdateBrain. Every tween
 * holds handles and checks them on use, because a label or icon can be destroyed while its
 * animation runs.
 */
#include "levelflow/brain_label.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "progress/data_manager.h"

namespace {

engine::Vec2 screenOf(engine::Engine& e) {
    engine::Screen& s = engine::Screen::of(e);
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

// The whole number a text shows; 0 for one that is not a number.
int shownNumber(const std::string& text) {
    // Parses a leading number and ignores what follows, so "12 left" gives 12. An unmoved end
    // pointer means no digits were found.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value)) return 0;
    return static_cast<int>(std::lround(value));
}

}  // namespace

void BrainLabel::awake() {
    // A deterministic run keeps the fixed seed from the header, so icon scatter and delays repeat
    // exactly.
    if (!engine().time().isDeterministic()) random_.seed(std::random_device{}());
}

void BrainLabel::start() {
    instance.reset(this);
    UpdateBrain();
}

void BrainLabel::update() {
    // Only the current instance reads the key; with two labels alive, one press would otherwise
    // add the amount twice.
    if (instance.get() != this) return;
    const auto* input = engine().service<engine::Input>();
    if (input && input->keyWentDown(engine::Key::C)) Add(999);
}

void BrainLabel::Add(int amount) {
    DataManager::SetBrain(DataManager::Brain() + amount);
    if (BrainLabel* label = instance.get()) label->UpdateBrain();
}

bool BrainLabel::TryRemove(int amount) {
    if (!DataManager::TryRemoveBrain(amount)) return false;
    if (BrainLabel* label = instance.get()) label->UpdateBrain();
    return true;
}

void BrainLabel::UpdateBrain() {
    engine::Text* text = brain.get();
    if (!text) return;
    // Starts from the text rather than from a remembered balance, so a call during a count carries
    // on from what the player sees: showing 40 with 100 stored, it runs 40 to 100.
    const float from = static_cast<float>(shownNumber(text->text()));
    const float to = static_cast<float>(DataManager::Brain());
    engine::Ref<engine::Text> held(text);
    engine::Tweens::of(engine())
        .tweenValue<float>(*text, from, to,
                           [held](float value) {
                               if (engine::Text* t = held.get())
                                   t->setText(std::to_string(std::lround(value)));
                           },
                           kCountSeconds)
        .unscaled();
}

void BrainLabel::AddFly(int amount, engine::Vec2 pos) {
    DataManager::SetBrain(DataManager::Brain() + amount);
    // The clamp limits only the icons, not the amount added: 5 gives 5 icons, 999 gives 30, and 0
    // still gives one, whose arrival starts the count.
    if (BrainLabel* label = instance.get()) label->flyIn(std::clamp(amount, 1, kMaxIcons), pos);
}

engine::Vec2 BrainLabel::canvasPointOf(const engine::GameObject& object) const {
    const auto* rect = object.getComponent<engine::RectTransform>();
    if (!rect) return {};
    // Maps the rect's local origin into canvas units, the space copyIcon places its copies in.
    return rect->localToCanvas(screenOf(engine())).apply({0, 0});
}

engine::GameObject* BrainLabel::copyIcon(engine::Vec2 at) {
    engine::GameObject* icon = iconTemplate.get();
    engine::Canvas* canvas = engine::Canvas::rootOf(gameObject());
    if (!icon || !canvas) return nullptr;
    // Parented to the root canvas, not to the label, so that the anchored position set below can
    // be read as a canvas point.
    engine::GameObject& copy = engine().createChild(canvas->gameObject(), icon->name());
    copy.setLayer(icon->layer());
    auto* rect = copy.addComponent<engine::RectTransform>();
    rect->setAnchors({0, 0}, {0, 0});
    // Takes the resolved size, because the template's own size delta may be relative to different
    // anchors.
    if (const auto* source = icon->getComponent<engine::RectTransform>())
        rect->setSizeDelta(source->size(screenOf(engine())));
    rect->setAnchoredPosition(at);
    if (const auto* picture = icon->getComponent<engine::Image>()) {
        auto* image = copy.addComponent<engine::Image>();
        image->setSprite(picture->sprite());
        image->setColor(picture->color());
        image->setPreserveAspect(picture->preserveAspect());
        // Flying icons must not catch clicks meant for the buttons beneath them.
        image->setRaycastTarget(false);
    }
    copy.transform().setLocalScale(icon->transform().localScale());
    return &copy;
}

void BrainLabel::flyIn(int icons, engine::Vec2 from) {
    engine::GameObject* target = iconTemplate.get();
    if (!target) return;
    const engine::Vec2 to = canvasPointOf(*target);
    const engine::Vec3 scale = target->transform().localScale();
    auto& tweens = engine::Tweens::of(engine());
    std::uniform_real_distribution<float> unit(-1, 1), wait(0.01f, 0.35f);
    for (int i = 0; i < icons; ++i) {
        engine::Vec2 u;
        // Draws again until the point falls inside the unit circle, which spreads icons evenly
        // over a disc of radius 100. For example (0.9, 0.9) sums to 1.62 and is rejected, while
        // (0.6, 0.5) sums to 0.61 and gives an offset of (60, 50).
        do {
            u = {unit(random_), unit(random_)};
        } while (u.x * u.x + u.y * u.y > 1);
        engine::GameObject* copy = copyIcon({from.x + 100 * u.x, from.y + 100 * u.y});
        if (!copy) return;
        // The first icon leaves at once and so lands first, after 1 s; the others land between
        // 1.01 and 1.35 s.
        const float delay = i == 0 ? 0 : wait(random_);
        tweens.scale(*copy, scale, kFlySeconds).from(scale * 0.5f).unscaled();
        engine::Ref<engine::GameObject> held(copy);
        engine::Ref<BrainLabel> self(this);
        auto* rect = copy->getComponent<engine::RectTransform>();
        engine::Ref<engine::RectTransform> heldRect(rect);
        tweens
            .tweenValue<engine::Vec2>(
                *rect, [heldRect] { return heldRect ? heldRect->anchoredPosition() : engine::Vec2{}; },
                [heldRect](engine::Vec2 p) {
                    if (engine::RectTransform* r = heldRect.get()) r->setAnchoredPosition(p);
                },
                to, kFlySeconds)
            .ease(engine::Ease::InOutQuad)
            .delay(delay)
            .unscaled()
            .onComplete([held, self, first = i == 0] {
                // One count per fly-in is enough, as the whole amount is already stored; later
                // icons only remove themselves.
                if (first)
                    if (BrainLabel* label = instance.get()) label->UpdateBrain();
                if (engine::GameObject* c = held.get()) c->engine().destroy(*c);
            });
    }
}
