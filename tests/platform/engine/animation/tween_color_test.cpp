/*
 * Checks fades and colour tweens that find an object's colour through a global table of getters
 * and setters, one pair per component type. The fixture registers two kinds of component, and the
 * tests tween through the GameObject and then look at the component's field or the tween's handle.
 * The tween belongs to the component that supplied the colour, so it ends with that component even
 * if the object lives on.
 */
#include "platform/engine/animation/tween_color.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::TweenColorTargets;
using engine::Tweens;

namespace {

// Stand-ins for a sprite (a full colour) and a canvas group (an alpha only).
struct Tinted : engine::Component {
    Color color = Color(1, 0.5f, 0.25f, 1);
};
struct AlphaGroup : engine::Component {
    float alpha = 1;
};

class TweenColorTest : public testing::Test {
protected:
    TweenColorTest() {
        table.add<Tinted>([](const Tinted& t) { return t.color; }, [](Tinted& t, Color c) { t.color = c; });
        // A group has no colour of its own, so reading makes up white with its alpha and writing
        // keeps just c.a.
        table.add<AlphaGroup>([](const AlphaGroup& g) { return Color::white().withAlpha(g.alpha); },
                              [](AlphaGroup& g, Color c) { g.alpha = c.a; });
    }
    TweenColorTargets& table = TweenColorTargets::global();
    // engine must come before tweens, which is taken from it; members initialise in declaration
    // order.
    Engine engine;
    Tweens& tweens = Tweens::of(engine);
};

TEST_F(TweenColorTest, FadeChangesOnlyTheAlphaOfWhicheverColourTheObjectHas) {
    GameObject& sprite = engine.createObject("Sprite");
    auto* tinted = sprite.addComponent<Tinted>();
    GameObject& group = engine.createObject("Group");
    auto* alpha = group.addComponent<AlphaGroup>();
    engine::fadeTo(tweens, sprite, 0, 0.5f);
    engine::fadeTo(tweens, group, 0.25f, 0.5f);
    for (int i = 0; i < 31; ++i) engine.tick();
    EXPECT_EQ(tinted->color, Color(1, 0.5f, 0.25f, 0));
    EXPECT_EQ(alpha->alpha, 0.25f);

    engine::colorTo(tweens, sprite, Color(0, 1, 0, 1), 0.5f);
    for (int i = 0; i < 31; ++i) engine.tick();
    EXPECT_EQ(tinted->color, Color(0, 1, 0, 1));
}

TEST_F(TweenColorTest, AFadeDiesWithTheColouredComponent) {
    GameObject& sprite = engine.createObject("Sprite");
    auto* tinted = sprite.addComponent<Tinted>();
    engine::Tween t = engine::fadeTo(tweens, sprite, 0, 1);
    // The fade was made through sprite, yet naming the component alone finds it.
    EXPECT_EQ(tweens.killTweensOf(*tinted), 1);
    EXPECT_FALSE(t.isAlive());
    t = engine::fadeTo(tweens, sprite, 0, 1);
    engine.tick();
    engine.destroy(*tinted);
    // Five frames are far short of the 1 s fade, so its death here can't be completion.
    for (int i = 0; i < 5; ++i) engine.tick();
    EXPECT_FALSE(t.isAlive());
}

TEST_F(TweenColorTest, AnObjectWithoutColourGetsNoTweenAndAWarning) {
    engine::setConsoleLogging(false);
    std::vector<std::string> warnings;
    auto sink = engine::addLogSink([&](engine::LogLevel, const std::string& text) { warnings.push_back(text); });
    GameObject& bare = engine.createObject("Bare");
    EXPECT_FALSE(engine::fadeTo(tweens, bare, 0, 1).isAlive());
    EXPECT_FALSE(table.find(bare).has_value());
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"Bare\""), std::string::npos);
}

}  // namespace
