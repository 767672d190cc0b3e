// The frame-by-frame hand: how many rendered frames a run takes, where a run
// that neither loops nor destroys stops, the fade and restart of a loop, and
// the end of an object that destroys itself.

#include "puzzles/draw_move_erase/hand_tutorials.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hand_fixture.h"

namespace puzzles_test {
namespace {

std::string pictures(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += std::string(i ? ", " : "") + R"({"shape": "circle", "radius": )" + std::to_string(10 + i) + "}";
    return out + "]";
}

// A tapping hand on a canvas, with `count` pictures and the given extra fields.
std::string tapHand(int count, const std::string& fields = "") {
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Tap", "layer": 5, "components": [
          {"type": "RectTransform"}, {"type": "Image"},
          {"type": "HandTutorials", "sprites": )" +
           pictures(count) + fields + "}]}]}";
}

class HandTutorialsTest : public HandTest {
protected:
    HandTutorials* hand(engine::GameObject& root) { return root.findChild("Tap")->getComponent<HandTutorials>(); }
    // The index of the picture the image shows, or -1.
    static int shown(const HandTutorials& h) {
        for (std::size_t i = 0; i < h.sprites.size(); ++i)
            if (h.image->sprite() == h.sprites[i]) return static_cast<int>(i);
        return -1;
    }
};

struct RunCase {
    const char* name;
    int pictures;
    std::string fields;
    int framesPerRun;
};
void PrintTo(const RunCase& k, std::ostream* os) { *os << k.name; }

class HandTutorialsRunTest : public HandTutorialsTest, public testing::WithParamInterface<RunCase> {};

TEST_P(HandTutorialsRunTest, ARunShowsEachPictureForItsFramesAndEndsOnTheLastOne) {
    const RunCase& k = GetParam();
    engine::GameObject& root = build(tapHand(k.pictures, k.fields + R"(, "loop": false)"));
    HandTutorials& h = *hand(root);
    int lastChange = -1;
    int changes = 0;
    int before = shown(h);
    for (int f = 1; f <= k.framesPerRun + 60; ++f) {
        engine.tick();
        if (shown(h) != before) {
            ++changes;
            lastChange = f;
            before = shown(h);
        }
    }
    EXPECT_EQ(changes, k.pictures);
    EXPECT_EQ(lastChange, k.framesPerRun);
    EXPECT_EQ(shown(h), k.pictures - 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, HandTutorialsRunTest,
                         testing::Values(RunCase{"FourPicturesAtTheDefaultRate", 4, "", 24},
                                         RunCase{"ThreePicturesTwoFramesEach", 3, R"(, "spritePerFrame": 2)", 6},
                                         RunCase{"OnePictureEveryFrame", 5, R"(, "spritePerFrame": 1)", 5}),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(HandTutorialsTest, AHandThatNeitherLoopsNorIsDestroyedStopsOnItsLastPicture) {
    engine::GameObject& root = build(tapHand(4, R"(, "loop": false, "destroyOnEnd": false, "delay": 0.2)"));
    HandTutorials& h = *hand(root);
    run(frames(5));
    EXPECT_TRUE(root.findChild("Tap"));
    EXPECT_EQ(shown(h), 3);
    EXPECT_EQ(h.index, 4);
    EXPECT_FLOAT_EQ(h.image->color().a, 1);
}

TEST_F(HandTutorialsTest, ALoopFadesOutWaitsFadesInAndStartsAgain) {
    engine::GameObject& root = build(tapHand(2, R"(, "spritePerFrame": 3, "delay": 1.5)"));
    HandTutorials& h = *hand(root);
    run(6);  // the run is over: the second picture is up
    ASSERT_EQ(shown(h), 1);
    // Still for 0.5 s, then faded out over 0.5 s, and nothing moves meanwhile.
    run(frames(0.45));
    EXPECT_FLOAT_EQ(h.image->color().a, 1);
    run(frames(0.6));
    EXPECT_FLOAT_EQ(h.image->color().a, 0);
    EXPECT_EQ(shown(h), 1);
    // 1.5 s after the end it fades back in over 0.5 s, and when shown again
    // it starts over.
    int sinceEnd = 6 + frames(0.45) + frames(0.6);
    while (h.index != 0 && sinceEnd < 400) {
        engine.tick();
        ++sinceEnd;
        if (sinceEnd == 6 + frames(1.45)) {
            EXPECT_FLOAT_EQ(h.image->color().a, 0);
        }
    }
    EXPECT_NEAR(sinceEnd, 6 + frames(2.0), 3);
    EXPECT_FLOAT_EQ(h.image->color().a, 1);
    EXPECT_EQ(shown(h), 1);
    run(3);
    EXPECT_EQ(shown(h), 0);
    run(3);
    EXPECT_EQ(shown(h), 1);
}

struct DestroyCase {
    const char* name;
    bool loop;
};
void PrintTo(const DestroyCase& k, std::ostream* os) { *os << k.name; }

class HandTutorialsDestroyTest : public HandTutorialsTest, public testing::WithParamInterface<DestroyCase> {};

TEST_P(HandTutorialsDestroyTest, AHandThatDestroysItselfGoesAfterItsLastPicture) {
    engine::GameObject& root = build(tapHand(
        3, std::string(R"(, "spritePerFrame": 2, "destroyOnEnd": true, "loop": )") + (GetParam().loop ? "true" : "false")));
    run(5);
    EXPECT_TRUE(root.findChild("Tap"));
    run(1);
    EXPECT_FALSE(root.findChild("Tap"));
    // A loop's pending fade-in finds nothing to fade and does no harm.
    run(frames(2));
    EXPECT_TRUE(messages(engine::LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, HandTutorialsDestroyTest,
                         testing::Values(DestroyCase{"Once", false}, DestroyCase{"Looping", true}),
                         [](const testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.name); });

TEST_F(HandTutorialsTest, AHandWithoutAnImageSaysSoAndKeepsCounting) {
    engine::GameObject& o = build(R"({"name": "Bare", "components": [
        {"type": "HandTutorials", "sprites": [{"shape": "circle", "radius": 4}], "spritePerFrame": 2, "loop": false}]})");
    run(5);
    EXPECT_EQ(o.getComponent<HandTutorials>()->index, 1);
    EXPECT_THAT(messages(engine::LogLevel::Error), testing::Contains("HandTutorials on Bare(Clone): no Image on the object"));
}

}  // namespace
}  // namespace puzzles_test
