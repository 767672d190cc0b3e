/*
 * Runs the show, hide and press effects on live objects and reads the resulting scale, colour,
 * alpha, size, position or active state. The fixtures build a button or a panel; a test then
 * triggers the effect, steps the engine by the frames its duration needs and compares the end
 * values. Button tests let a frame pass before the first press so that the effect has started. One
 * test sends a scripted finger through the real UI event system instead of calling the button
 * directly.
 */
#include <gtest/gtest.h>

#include "platform/engine/input/input.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_canvas_group.h"
#include "platform/engine/ui/ui_event_system.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_raycast.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "ui/effect_alpha_show.h"
#include "ui/effect_btn_color.h"
#include "ui/effect_btn_drop_down.h"
#include "ui/effect_btn_scale.h"
#include "ui/effect_fly_show.h"
#include "ui/effect_slide.h"
#include "ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::Vec3;
using ui_testing::uniform;

class EffectsTest : public ui_testing::UiTest {};

// --- buttons -----------------------------------------------------------------

class ButtonEffectTest : public EffectsTest {
protected:
    // The button and image come first, so an effect added later by a test finds both on its
    // object.
    ButtonEffectTest() {
        button.addComponent<engine::RectTransform>();
        image = button.addComponent<engine::Image>();
        // A colour with three different channels, so the tint test can tell that each one was
        // remembered and restored.
        image->setColor({0.2f, 0.4f, 0.6f, 1});
        control = button.addComponent<engine::Button>();
    }
    // What the UI event pass does for a press and a release over the button.
    void press() { control->onPointerDown(); }
    void release() { control->onPointerUp(true); }

    // The engine creates the object; this is only a reference. It is bound before the constructor
    // body runs, which uses it.
    engine::GameObject& button = eng.createObject("Button");
    engine::Image* image = nullptr;
    engine::Button* control = nullptr;
};

// Steps frame by frame to catch the peak: ending at exactly 1.08 while having been above it shows
// the overshoot of the spring.
TEST_F(ButtonEffectTest, ScaleGrowsOnPressWithTheSpringAndReturnsOnRelease) {
    auto* effect = button.addComponent<EffectBtnScale>();
    frames(1);
    float highest = 0;
    press();
    for (int i = 0; i < framesFor(0.3f); ++i) {
        frames(1);
        highest = std::max(highest, uniform(button));
    }
    EXPECT_FLOAT_EQ(uniform(button), 1.08f);
    EXPECT_GT(highest, 1.08f);
    EXPECT_EQ(effect->fromScale, 1);
    release();
    frames(1 + framesFor(0.3f));
    EXPECT_EQ(uniform(button), 1);
}

// The release comes two frames into the growth, so the way back has to win over the unfinished
// tween; otherwise the button would stay enlarged.
TEST_F(ButtonEffectTest, AQuickPressAndReleaseLeavesTheButtonAtItsSize) {
    button.addComponent<EffectBtnScale>();
    frames(1);
    press();
    frames(2);
    release();
    frames(1 + framesFor(0.3f));
    EXPECT_EQ(uniform(button), 1);
}

// With a time scale of 0 no game time passes, so the effect has to run on unscaled time. It also
// shows that the pressed size is absolute: from a rest size of 0.9 the button still grows to 1.08,
// not to 0.9 * 1.08 = 0.972, and then returns to 0.9.
TEST_F(ButtonEffectTest, ScaleWorksWhileTheGameIsPaused) {
    button.addComponent<EffectBtnScale>()->SetFromScale(0.9f);
    frames(1);
    eng.time().setTimeScale(0);
    press();
    frames(1 + framesFor(0.3f));
    EXPECT_FLOAT_EQ(uniform(button), 1.08f);
    release();
    frames(1 + framesFor(0.3f));
    EXPECT_FLOAT_EQ(uniform(button), 0.9f);
}

// originColor is never set here; the effect takes it from the image by the end of the first frame.
TEST_F(ButtonEffectTest, ColourTintsOnPressAndComesBackOnRelease) {
    auto* effect = button.addComponent<EffectBtnColor>();
    effect->ToColor = Color{1, 0, 0, 1};
    frames(1);
    EXPECT_EQ(effect->originColor, (Color{0.2f, 0.4f, 0.6f, 1}));
    press();
    frames(1 + framesFor(0.3f));
    EXPECT_EQ(image->color(), effect->ToColor);
    release();
    frames(1 + framesFor(0.3f));
    EXPECT_EQ(image->color(), effect->originColor);
}

// Called through IEffect, each of the four calls logs one error and leaves the size alone.
TEST_F(ButtonEffectTest, ButtonEffectsCannotBeShownOrHidden) {
    IEffect* scale = button.addComponent<EffectBtnScale>();
    IEffect* colour = button.addComponent<EffectBtnColor>();
    scale->ShowEffect();
    scale->HideEffect();
    colour->ShowEffect();
    colour->HideEffect();
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(uniform(button), 1);
}

// The real UI pass: a finger held on the button, then lifted.
TEST_F(EffectsTest, TheUiPassDrivesTheButtonScale) {
    auto scripted = std::make_shared<engine::ScriptedInput>();
    engine::Input::install(eng).addBackend(scripted);
    engine::UiEventSystem::install(eng);
    engine::GameObject& canvas = eng.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& button = eng.createChild(canvas, "Button");
    button.setLayer(engine::kUiLayer);
    button.addComponent<engine::RectTransform>()->setSizeDelta({200, 200});
    button.addComponent<engine::Image>();
    button.addComponent<engine::Button>();
    button.addComponent<EffectBtnScale>();
    // The press lies two frames ahead so that the new components have started by then.
    const std::int64_t down = eng.frameCount() + 2;
    // Start and end are the same point, which makes the drag a plain hold. The first check falls
    // while the finger is still down; the 40 frames after it cover the lift and the shrinking.
    scripted->drag(down, {540, 960}, {540, 960}, 40);
    frames(2 + framesFor(0.3f));
    EXPECT_FLOAT_EQ(uniform(button), 1.08f);
    frames(40);
    EXPECT_EQ(uniform(button), 1);
}

// --- alpha -------------------------------------------------------------------

class AlphaShowTest : public EffectsTest {
protected:
    AlphaShowTest() {
        group = panel.addComponent<engine::CanvasGroup>();
        effect = panel.addComponent<EffectAlphaShow>();
        // The shown alpha is 0.8 rather than 1, so the end of a fade can be told from
        // ShowNormal(), which sets 1.
        effect->firstAlpha = 0;
        effect->lastAlpha = 0.8f;
        // Switched off last, so ShowEffect() has to activate the object itself.
        panel.setActive(false);
    }
    engine::GameObject& panel = eng.createObject("Panel");
    engine::CanvasGroup* group = nullptr;
    EffectAlphaShow* effect = nullptr;
};

TEST_F(AlphaShowTest, ShowAndHideFadeTheGroupAndSwitchTheObject) {
    // Nobody assigned the group; the effect found it on its own object.
    EXPECT_EQ(effect->alphaGroup.get(), group);
    int shown = 0, hidden = 0;
    effect->AddShowEndEvent([&] { ++shown; });
    effect->AddHideEndEvent([&] { ++hidden; });
    effect->ShowEffect();
    EXPECT_TRUE(panel.activeSelf());
    frames(framesFor(0.3f));
    EXPECT_FLOAT_EQ(effect->currentAlpha(), 0.8f);
    EXPECT_EQ(shown, 1);

    effect->HideEffect();
    frames(framesFor(0.3f));
    EXPECT_FLOAT_EQ(effect->currentAlpha(), 0);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(hidden, 1);

    // One-shot: the next show and hide run without them.
    effect->ShowEffect();
    frames(framesFor(0.3f));
    effect->HideEffect();
    frames(framesFor(0.3f));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
}

// After each instant call the test waits out a whole fade. A tween that was not stopped would show
// here: the old hide would switch the panel off again, and the old show would end at 0.8 instead
// of 0.
TEST_F(AlphaShowTest, TheInstantFormsWinOverAFadeStillRunning) {
    effect->ShowEffect();
    frames(framesFor(0.3f));
    effect->HideEffect();
    frames(5);
    effect->ShowNormal();
    frames(framesFor(0.3f));
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(effect->currentAlpha(), 1);

    effect->ShowEffect();
    frames(5);
    effect->ImHideEffect();
    frames(framesFor(0.3f));
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(effect->currentAlpha(), 0);
}

TEST_F(AlphaShowTest, WithoutAGroupItStillSwitchesTheObject) {
    // From here on the fixture's panel, group and effect refer to a destroyed object and must not
    // be used in this test.
    eng.destroyImmediate(panel);
    engine::GameObject& bare = eng.createObject("Bare");
    auto* e = bare.addComponent<EffectAlphaShow>();
    e->HideEffect();
    frames(framesFor(0.3f));
    EXPECT_FALSE(bare.activeSelf());
    EXPECT_EQ(e->currentAlpha(), 0);
}

// --- movement and size -------------------------------------------------------

TEST_F(EffectsTest, DropDownOpensAndClosesItsHeightAndTheBlur) {
    engine::GameObject& menu = eng.createObject("Menu");
    auto* rect = menu.addComponent<engine::RectTransform>();
    rect->setSizeDelta({400, 235});
    engine::GameObject& blur = eng.createObject("Blur");
    auto* effect = menu.addComponent<EffectBtnDropDown>();
    effect->blurImage = &blur;
    EXPECT_EQ(effect->timePerforme, 0.5f);
    EXPECT_EQ(effect->easeType, engine::Ease::Linear);

    effect->ShowEffect();
    EXPECT_FALSE(blur.activeSelf());
    // One frame to get going and 15 of progress, half of the 0.5 s at 60 frames a second, so a
    // linear ease stands midway between 235 and 798, at 516.5.
    frames(1 + 15);
    EXPECT_NEAR(rect->sizeDelta().y, (235 + 798) / 2.0f, 0.01f);
    frames(15);
    EXPECT_EQ(rect->sizeDelta(), (engine::Vec2{400, 798}));

    effect->HideEffect();
    EXPECT_TRUE(blur.activeSelf());
    frames(framesFor(0.5f));
    EXPECT_EQ(rect->sizeDelta(), (engine::Vec2{400, 235}));
}

// Only y is animated: x stays 2. Showing jumps to firstY at once, whatever the height was (7
// here), and then moves to lastY; hiding starts from the current place and ends at firstY.
TEST_F(EffectsTest, FlyShowMovesBetweenItsTwoHeights) {
    engine::GameObject& banner = eng.createObject("Banner");
    banner.transform().setPosition({2, 7, 0});
    auto* effect = banner.addComponent<EffectFlyShow>();
    effect->firstY = -5;
    effect->lastY = 1;
    effect->ShowEffect();
    EXPECT_EQ(banner.transform().position(), (Vec3{2, -5, 0}));
    frames(framesFor(0.3f));
    EXPECT_EQ(banner.transform().position(), (Vec3{2, 1, 0}));
    effect->HideEffect();
    EXPECT_EQ(banner.transform().position(), (Vec3{2, 1, 0}));
    frames(framesFor(0.3f));
    EXPECT_EQ(banner.transform().position(), (Vec3{2, -5, 0}));
}

TEST_F(EffectsTest, SlideShowsAndHidesAtItsPlaceWithAOneShotShowCallback) {
    engine::GameObject& card = eng.createObject("Card");
    card.transform().setPosition({-3, 4, 0});
    auto* effect = card.addComponent<EffectSlide>();
    // Taken when the component is added: x is kept, while y is 0 although the card stands at 4.
    EXPECT_EQ(effect->originPos, (Vec3{-3, 0, 0}));
    effect->moveTo = {1, 1, 0};
    int shown = 0, hidden = 0;
    effect->AddShowEndEvent([&] { ++shown; });
    effect->AddHideEndEvent([&] { ++hidden; });
    card.setActive(false);

    effect->ShowEffect();
    EXPECT_TRUE(card.activeSelf());
    frames(framesFor(0.3f));
    EXPECT_EQ(card.transform().position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(shown, 1);

    // Moved away so that the hide has a way to go. The card is switched off at once, yet it still
    // arrives at moveTo, so the movement must go on for an inactive object.
    card.transform().setPosition({5, 5, 0});
    effect->HideEffect();
    EXPECT_FALSE(card.activeSelf());
    frames(framesFor(0.3f));
    EXPECT_EQ(card.transform().position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(hidden, 0);  // hiding has no end callback

    effect->ShowEffect();
    frames(framesFor(0.3f));
    EXPECT_EQ(shown, 1);

    card.transform().setPosition({9, 9, 0});
    // The instant form reaches moveTo without a frame being run.
    effect->ImHide();
    EXPECT_EQ(card.transform().position(), (Vec3{1, 1, 0}));
}

}  // namespace
