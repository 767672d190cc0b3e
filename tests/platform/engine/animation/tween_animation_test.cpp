/*
 * Checks the component that describes a tween in plain fields and plays it on its own object,
 * alone or through static calls that find components by id in an object and its subtree. Tests
 * fill in the fields with the fixture's add(), start playback and step the engine, comparing
 * transforms and colours with values worked out by hand. A frame is a sixtieth of a second and the
 * first one sets the tween up, so a 0.5 s tween needs 31 frames.
 */
#include "platform/engine/animation/tween_animation.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/animation/tween_color.h"

using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::LoopType;
using engine::TweenAnimation;
using engine::TweenAnimationKind;
using engine::Vec3;

namespace {

struct Sprite : engine::Component {
    Color color = Color::white();
};

class TweenAnimationTest : public testing::Test {
protected:
    TweenAnimationTest() {
        // The colour table is global while the fixture is built anew for each test, so this
        // registration repeats. Fade needs it to read and write a Sprite's colour.
        engine::TweenColorTargets::global().add<Sprite>([](const Sprite& s) { return s.color; },
                                                        [](Sprite& s, Color c) { s.color = c; });
    }
    Engine engine;
    GameObject& popup = engine.createObject("Popup");

    TweenAnimation* add(GameObject& o, std::string id, TweenAnimationKind kind, Vec3 end, float duration = 0.5f) {
        auto* a = o.addComponent<TweenAnimation>();
        a->id = std::move(id);
        a->kind = kind;
        a->endValue = end;
        a->duration = duration;
        a->ease = Ease::Linear;
        // Autoplay is off so that tests can set more fields and choose the moment of play
        // themselves.
        a->autoplay = false;
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick();
    }
};

TEST_F(TweenAnimationTest, AutoplayStartsWithTheComponent) {
    TweenAnimation* a = add(popup, "spin", TweenAnimationKind::LocalRotate, {0, 0, 90});
    a->autoplay = true;
    frames(1);
    EXPECT_TRUE(a->isPlaying());
    // With the frame above that makes 32, one more than 0.5 s needs.
    frames(31);
    EXPECT_EQ(popup.transform().localRotation(), 90);
    EXPECT_TRUE(a->isFinished());
}

TEST_F(TweenAnimationTest, PlayByIdReachesTheSubtreeInactiveObjectsIncluded) {
    GameObject& panel = engine.createChild(popup, "Panel");
    GameObject& backdrop = engine.createChild(popup, "Backdrop");
    backdrop.addComponent<Sprite>()->color = Color(0, 0, 0, 0);
    add(panel, "show", TweenAnimationKind::Scale, {1, 1, 1})->from = true;
    add(panel, "show", TweenAnimationKind::LocalMove, {0, 2, 0})->relative = true;
    TweenAnimation* fade = add(backdrop, "show", TweenAnimationKind::Fade, {});
    fade->endAlpha = 0.5f;
    TweenAnimation* hide = add(panel, "hide", TweenAnimationKind::Scale, {0, 0, 0});
    panel.transform().setLocalScale({0, 0, 0});
    popup.setActive(false);  // a popup starts its show animation before it is activated

    // Two on the panel and one on the backdrop share the id; "hide" has another id and is left
    // alone.
    EXPECT_EQ(TweenAnimation::playById(popup, "show"), 3);
    EXPECT_EQ(TweenAnimation::playById(popup, "none"), 0);
    popup.setActive(true);
    frames(31);
    EXPECT_EQ(panel.transform().localScale(), Vec3(0, 0, 0));  // from (1, 1, 1) back to the authored 0
    EXPECT_EQ(panel.transform().localPosition(), Vec3(0, 2, 0));
    EXPECT_EQ(backdrop.getComponent<Sprite>()->color, Color(0, 0, 0, 0.5f));
    EXPECT_FALSE(hide->isPlaying());
}

TEST_F(TweenAnimationTest, RewindPutsTheStartBackAndPlayRepeatsTheSameAnimation) {
    popup.transform().setLocalPosition({1, 0, 0});
    TweenAnimation* a = add(popup, "slide", TweenAnimationKind::LocalMove, {3, 0, 0});
    a->play();
    frames(31);
    EXPECT_EQ(popup.transform().localPosition(), Vec3(3, 0, 0));
    a->play();  // finished: nothing until rewound
    frames(5);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(TweenAnimation::rewindById(popup, "slide"), 1);
    EXPECT_EQ(popup.transform().localPosition(), Vec3(1, 0, 0));
    a->play();
    // After the set-up frame, 15 frames of motion are 0.25 s, half of the way from 1 to 3, hence x
    // = 2.
    frames(16);
    EXPECT_NEAR(popup.transform().localPosition().x, 2, 1e-4f);
    // Rewinding mid-way stops it at the start; restart runs it again from there.
    a->rewind();
    frames(5);
    EXPECT_EQ(popup.transform().localPosition(), Vec3(1, 0, 0));
    TweenAnimation::restartById(popup, "slide");
    frames(31);
    EXPECT_EQ(popup.transform().localPosition(), Vec3(3, 0, 0));

    // A from-animation starts at its end value, and that is where rewind leaves it.
    TweenAnimation* pop = add(popup, "pop", TweenAnimationKind::Scale, {0, 0, 0});
    pop->from = true;
    pop->play();
    EXPECT_EQ(popup.transform().localScale(), Vec3(0, 0, 0));
    frames(31);
    EXPECT_EQ(popup.transform().localScale(), Vec3(1, 1, 1));
    pop->rewind();
    EXPECT_EQ(popup.transform().localScale(), Vec3(0, 0, 0));
}

TEST_F(TweenAnimationTest, FieldsShapeTheTween) {
    TweenAnimation* a = add(popup, "pulse", TweenAnimationKind::Scale, {2, 2, 2});
    a->loops = 2;
    a->loopType = LoopType::Yoyo;
    a->delay = 0.25f;
    a->unscaled = true;
    engine.time().setTimeScale(0);
    a->play();
    // 16 frames cover set-up and the 0.25 s delay, the next 30 the first loop up to 2; the yoyo
    // loop then takes 30 more back to 1. The time scale is 0, so only unscaled time can move it.
    frames(16 + 30);
    EXPECT_EQ(popup.transform().localScale(), Vec3(2, 2, 2));
    frames(30);
    EXPECT_EQ(popup.transform().localScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(a->isFinished());
}

TEST_F(TweenAnimationTest, PauseAndCompleteById) {
    TweenAnimation* a = add(popup, "go", TweenAnimationKind::LocalMove, {4, 0, 0});
    a->play();
    frames(16);
    EXPECT_EQ(TweenAnimation::pauseById(popup, "go"), 1);
    // The pause came half-way to 4, and ten more frames must leave x at 2.
    frames(10);
    EXPECT_NEAR(popup.transform().localPosition().x, 2, 1e-4f);
    EXPECT_FALSE(a->isPlaying());
    a->play();  // resumes
    EXPECT_TRUE(a->isPlaying());
    TweenAnimation::completeById(popup, "go");
    EXPECT_EQ(popup.transform().localPosition(), Vec3(4, 0, 0));
    EXPECT_TRUE(a->isFinished());
}

TEST_F(TweenAnimationTest, DestroyingTheComponentStopsItsTween) {
    TweenAnimation* a = add(popup, "go", TweenAnimationKind::LocalMove, {4, 0, 0});
    a->play();
    frames(16);
    engine.destroy(*a);
    // The tween may still write during the frame in which its component is destroyed, so the
    // resting position is read after it.
    frames(1);
    const Vec3 left = popup.transform().localPosition();
    frames(30);
    EXPECT_EQ(popup.transform().localPosition(), left);
}

TEST_F(TweenAnimationTest, AColourKindWithoutAColourWarnsAndPlaysNothing) {
    engine::setConsoleLogging(false);
    std::vector<std::string> warnings;
    // The sink writes into a local vector, so it must be removed before the test returns. Console
    // output is off meanwhile because the warning is expected.
    auto sink = engine::addLogSink([&](engine::LogLevel, const std::string& text) { warnings.push_back(text); });
    TweenAnimation* a = add(popup, "dim", TweenAnimationKind::Fade, {});
    a->play();
    frames(2);
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    EXPECT_FALSE(a->isPlaying());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"dim\" on \"Popup\""), std::string::npos);
}

TEST(TweenAnimationKindTest, NamesRoundTrip) {
    // Color bounds the walk, so a kind added after it would go untested here.
    for (int i = 0; i <= static_cast<int>(TweenAnimationKind::Color); ++i) {
        auto k = static_cast<TweenAnimationKind>(i);
        EXPECT_EQ(engine::tweenAnimationKindFromName(engine::tweenAnimationKindName(k)), k);
    }
    EXPECT_EQ(engine::tweenAnimationKindFromName("localmove"), TweenAnimationKind::LocalMove);
    EXPECT_EQ(engine::tweenAnimationKindFromName("Jump"), std::nullopt);
}

}  // namespace
