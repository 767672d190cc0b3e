/*
 * Runs ScaleFunction and FadeFunction on a bare object and reads the transform or sprite back
 * after a counted number of frames. Scale and Rewind set the scale within the call until
 * isAnimation is set; from then on they wait out the delay and tween. Fade always tweens, from the
 * sprite's present alpha to the one given.
 */
#include <gtest/gtest.h>

#include "platform/engine/render/sprite_renderer.h"
#include "ui/fade_function.h"
#include "ui/scale_function.h"
#include "ui/ui_fixture.h"

namespace {

using engine::Vec3;

class ScaleFadeFunctionTest : public ui_testing::UiTest {
protected:
    engine::GameObject& object = eng.createObject("Thing");
};

TEST_F(ScaleFadeFunctionTest, ScaleAndRewindJumpOrTween) {
    auto* f = object.addComponent<ScaleFunction>();
    f->from = {1, 1, 1};
    f->to = {2, 2, 1};
    f->Scale();
    EXPECT_EQ(object.transform().localScale(), f->to);
    f->Rewind();
    EXPECT_EQ(object.transform().localScale(), f->from);

    f->isAnimation = true;
    f->duration = 0.5f;
    f->delay = 0.25f;
    f->Scale();
    // One frame to start plus 15 at 60 a second is 0.25 s, just the delay; the 30 that follow are
    // the 0.5 s tween.
    frames(1 + 15);
    EXPECT_EQ(object.transform().localScale(), f->from);  // still waiting out the delay
    frames(30);
    EXPECT_EQ(object.transform().localScale(), f->to);
    f->Rewind();
    frames(framesFor(0.75f));
    EXPECT_EQ(object.transform().localScale(), f->from);
}

TEST_F(ScaleFadeFunctionTest, FadeTweensTheSpriteAlphaAndKeepsItsColour) {
    auto* sprite = object.addComponent<engine::SpriteRenderer>();
    sprite->setColor({1, 0.5f, 0, 1});
    auto* f = object.addComponent<FadeFunction>();
    EXPECT_EQ(f->duration, 0.5f);
    f->Fade(0.25f);
    frames(1 + 15);
    EXPECT_GT(sprite->color().a, 0.25f);
    EXPECT_LT(sprite->color().a, 1);
    frames(15);
    EXPECT_EQ(sprite->color(), (engine::Color{1, 0.5f, 0, 0.25f}));
}

TEST_F(ScaleFadeFunctionTest, FadeWithoutASpriteDoesNothing) {
    object.addComponent<FadeFunction>()->Fade(0);
    frames(framesFor(0.5f));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
