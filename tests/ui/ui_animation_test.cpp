/*
 * Plays UIAnimation's show and hide on a popup with a backdrop image and a child panel, and checks
 * scale, backdrop alpha and callbacks at counted frames. With no keys set, the built-in tweens
 * scale the panel and fade the backdrop; with showKey and hideKey set, the TweenAnimation of that
 * id plays instead. A new Show or Hide takes over from the one running, and each callback comes at
 * the end of its own animation unless it was cut short.
 */
#include "ui/ui_animation.h"

#include <gtest/gtest.h>

#include "platform/engine/animation/ease.h"
#include "platform/engine/animation/tween_animation.h"
#include "platform/engine/ui/ui_image.h"
#include "ui/ui_fixture.h"

namespace {

using engine::Ease;
using engine::Vec3;
using ui_testing::uniform;

class UIAnimationTest : public ui_testing::UiTest {
protected:
    UIAnimationTest() {
        backdrop = popup.addComponent<engine::Image>();
        // Starts clear; Show is expected to bring it to 0.5 and Hide back to 0.
        backdrop->setColor(engine::Color::black().withAlpha(0));
        anim = popup.addComponent<UIAnimation>();
    }
    float backdropAlpha() const { return backdrop->color().a; }

    engine::GameObject& popup = eng.createObject("Popup");
    engine::GameObject& panel = eng.createChild(popup, "Panel");
    engine::Image* backdrop = nullptr;
    UIAnimation* anim = nullptr;
    int calls = 0;
    std::function<void()> count = [this] { ++calls; };
};

// The default animations run on real time: a paused game does not hold them.
class UIAnimationTimeScaleTest : public UIAnimationTest,
                                 public testing::WithParamInterface<float> {};

TEST_P(UIAnimationTimeScaleTest, ShowGrowsThePanelFromNothingWithAnOutBackInHalfASecond) {
    eng.time().setTimeScale(GetParam());
    anim->Show(count);
    // One frame to start, then 15 of the 30 that make half a second, so the ease is read at 0.5.
    frames(1 + 15);
    EXPECT_NEAR(uniform(panel), engine::applyEase(Ease::OutBack, 0.5f), 1e-4f);
    EXPECT_EQ(calls, 0);
    frames(15);
    EXPECT_EQ(panel.transform().localScale(), Vec3::one());
    EXPECT_EQ(backdropAlpha(), 0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(uniform(popup), 1);  // only the panel moves
}

TEST_P(UIAnimationTimeScaleTest, HideShrinksThePanelLinearlyInAQuarterSecond) {
    eng.time().setTimeScale(GetParam());
    backdrop->setColor(engine::Color::black().withAlpha(0.5f));
    anim->Hide(count);
    // 6 of the hide's 15 frames: the scale is 1 - 0.4 = 0.6. The next 9 finish it.
    frames(1 + 6);
    EXPECT_NEAR(uniform(panel), 1 - 6 / 15.0f, 1e-4f);
    frames(9);
    EXPECT_EQ(panel.transform().localScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(calls, 1);
    // The backdrop takes the show's half second to clear.
    EXPECT_GT(backdropAlpha(), 0);
    // 15 + 15 frames make up the backdrop's half second.
    frames(15);
    EXPECT_EQ(backdropAlpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(TimeScale, UIAnimationTimeScaleTest, testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return info.param == 0 ? "Paused" : "Running"; });

TEST_F(UIAnimationTest, WithoutIsChildTheObjectItselfScalesAndTheBackdropStays) {
    anim->isChild = false;
    anim->Show(count);
    frames(framesFor(0.5f));
    EXPECT_EQ(uniform(popup), 1);
    EXPECT_EQ(uniform(panel), 1);
    EXPECT_EQ(backdropAlpha(), 0);
    EXPECT_EQ(calls, 1);
    anim->Hide(count);
    frames(framesFor(0.25f));
    EXPECT_EQ(uniform(popup), 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(UIAnimationTest, AShowDuringAHideWinsAndTheHideCallbackNeverRuns) {
    int hidden = 0;
    anim->Hide([&] { ++hidden; });
    // A third of the way into the hide's 15 frames, so its callback is still pending when Show
    // takes over.
    frames(5);
    anim->Show(count);
    frames(framesFor(0.5f));
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(uniform(panel), 1);
    EXPECT_EQ(backdropAlpha(), 0.5f);
}

TEST_F(UIAnimationTest, APopupWithoutItsPanelIsShownAtOnce) {
    // Removed at once, so the panel is already gone when Show looks for it. No frames run below:
    // both callbacks must come within the calls.
    eng.destroyImmediate(panel);
    anim->Show(count);
    EXPECT_EQ(calls, 1);
    anim->Hide(count);
    EXPECT_EQ(calls, 2);
}

TEST_F(UIAnimationTest, APopupDestroyedMidwayEndsItsAnimationQuietly) {
    anim->Show(count);
    frames(5);
    eng.destroy(popup);
    frames(framesFor(0.5f));
    // The pending callback is dropped with the popup, as its target may be gone too.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(errors.empty());
}

class UIAnimationKeysTest : public UIAnimationTest {
protected:
    UIAnimationKeysTest() {
        in = addAnimation("in", {2, 2, 1});
        out = addAnimation("out", {0.5f, 0.5f, 1});
        anim->showKey = "in";
        anim->hideKey = "out";
    }
    engine::TweenAnimation* addAnimation(const char* id, Vec3 end) {
        auto* a = panel.addComponent<engine::TweenAnimation>();
        a->id = id;
        a->kind = engine::TweenAnimationKind::Scale;
        a->endValue = end;
        // Shorter than the waits of 0.5 s and 0.25 s, so the animation has ended before its
        // callback is due.
        a->duration = 0.2f;
        a->ease = Ease::Linear;
        // Needed to play at time scale 0; with autoplay off it stays still until its key is called
        // for.
        a->unscaled = true;
        a->autoplay = false;
        return a;
    }
    engine::TweenAnimation* in = nullptr;
    engine::TweenAnimation* out = nullptr;
};

TEST_F(UIAnimationKeysTest, TheNamedAnimationsPlayAndTheCallbacksWaitTheirDurations) {
    eng.time().setTimeScale(0);
    anim->Show(count);
    EXPECT_TRUE(in->isPlaying());
    // Still no call one frame short of 0.5 s, although the animation itself ended at 0.2 s.
    frames(framesFor(0.5f) - 1);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(uniform(panel), 2);

    anim->Hide(count);
    frames(framesFor(0.25f));
    EXPECT_EQ(calls, 2);
    // Both are back at their start, ready for the next show.
    EXPECT_FALSE(in->isFinished());
    EXPECT_FALSE(out->isFinished());
    // The out animation ends at 0.5; the rewind brings the panel back to 1, or the next show would
    // start from the wrong size.
    EXPECT_EQ(uniform(panel), 1);
}

TEST_F(UIAnimationKeysTest, AHideWithoutItsKeyRewindsTheShowAndShrinksThePanel) {
    // An empty key selects the built-in shrink, so a keyed show is followed by a default hide.
    anim->hideKey.clear();
    anim->Show(count);
    frames(framesFor(0.5f));
    ASSERT_EQ(uniform(panel), 2);
    anim->Hide(count);
    // Checked before a frame runs: the show is rewound within Hide, ahead of the shrink to 0.
    EXPECT_FALSE(in->isFinished());
    frames(framesFor(0.25f));
    EXPECT_EQ(uniform(panel), 0);
    EXPECT_EQ(calls, 2);
}

}  // namespace
