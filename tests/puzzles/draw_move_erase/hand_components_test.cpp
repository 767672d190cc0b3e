// The tutorial hands as asset files name them: every authored field is read,
// a bad value names the file and the field, and the fixture level with a
// swipe hand plays through the level manager.

#include "puzzles/draw_move_erase/hand_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hand_fixture.h"
#include "platform/engine/assets/assets.h"
#include "puzzles/draw_move_erase/fake_hand.h"
#include "puzzles/draw_move_erase/fake_zoom.h"
#include "puzzles/draw_move_erase/hand_swipe.h"
#include "puzzles/draw_move_erase/hand_tutorials.h"

namespace puzzles_test {
namespace {

// Feeds asset text through the real loader and checks what comes out: typed components with
// resolved references for good text, an error with file, index and field for bad text. One large
// object tree covers the accepted fields, and a table of single bad fields covers the refusals.
// The last test loads a level file instead, first driving one instance by hand with queued pointer
// events, then playing the same level from a script to its completion.
constexpr const char* kAll = R"({"name": "Overlay", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [
    {"name": "Swipe", "components": [
      {"type": "HandSwipe", "_swipeDirection": "Left", "range": 2.5, "duration": 0.8,
       "graphic": {"ref": "swipeHand"}, "customPos": {"ref": "spot"}}],
     "children": [{"name": "Hand", "components": [{"type": "SpriteRenderer", "id": "swipeHand"}]}]},
    {"name": "Spot", "id": "spot"},
    {"name": "Tap", "layer": 5, "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "HandTutorials", "sprites": [{"shape": "circle", "radius": 5}, {"shape": "circle", "radius": 6}],
       "spritePerFrame": 4, "loop": false, "destroyOnEnd": true, "delay": 1.25, "rate": 3}]},
    {"name": "Finger", "layer": 5, "components": [
      {"type": "RectTransform"}, {"type": "Image", "id": "fingerImage"},
      {"type": "FakeHand", "image": {"ref": "fingerImage"}, "nonClick": {"shape": "circle", "radius": 7},
       "click": null}]},
    {"name": "Zoom", "components": [
      {"type": "FakeZoom", "target": {"ref": "content"}, "glass": {"ref": "spot"}, "sizeZoom": 1.75,
       "offset": [1, 2, 3]}],
     "children": [{"name": "Content", "id": "content"}]}]})";

// The authored values are chosen to be recognisable, such as 2.5 or 1.75, so a field that was
// skipped or mixed up with another shows up as a mismatch.
TEST_F(HandTest, EveryAuthoredFieldOfTheHandsIsRead) {
    engine::GameObject& root = build(kAll);
    auto* swipe = root.findChild("Swipe")->getComponent<HandSwipe>();
    EXPECT_EQ(swipe->_swipeDirection, SwipeDirection::Left);
    EXPECT_FLOAT_EQ(swipe->range, 2.5f);
    EXPECT_FLOAT_EQ(swipe->duration, 0.8f);
    // The id sits on the SpriteRenderer inside Hand, so this reference yields a component, while
    // customPos, whose id sits on an object, yields the object itself.
    EXPECT_EQ(swipe->graphic.get(), root.findChild("Swipe/Hand")->getComponent<engine::SpriteRenderer>());
    EXPECT_EQ(swipe->customPos.get(), root.findChild("Spot"));

    auto* tap = root.findChild("Tap")->getComponent<HandTutorials>();
    EXPECT_EQ(tap->sprites.size(), 2u);
    EXPECT_EQ(tap->spritePerFrame, 4);
    EXPECT_FALSE(tap->loop);
    EXPECT_TRUE(tap->destroyOnEnd);
    EXPECT_FLOAT_EQ(tap->delay, 1.25f);
    EXPECT_FLOAT_EQ(tap->rate, 3);
    // The asset text gives HandTutorials no image field; the component ends up with the Image that
    // stands on its own object.
    EXPECT_EQ(tap->image.get(), root.findChild("Tap")->getComponent<engine::Image>());

    auto* finger = root.findChild("Finger")->getComponent<FakeHand>();
    EXPECT_EQ(finger->image.get(), root.findChild("Finger")->getComponent<engine::Image>());
    // The two pictures differ on purpose: nonClick is given a circle and tests as set, while click
    // is an explicit null, which is accepted and leaves the picture empty.
    EXPECT_TRUE(finger->nonClick);
    EXPECT_FALSE(finger->click);

    auto* zoom = root.findChild("Zoom")->getComponent<FakeZoom>();
    EXPECT_EQ(zoom->target.get(), root.findChild("Zoom/Content"));
    EXPECT_EQ(zoom->glass.get(), root.findChild("Spot"));
    EXPECT_FLOAT_EQ(zoom->sizeZoom, 1.75f);
    EXPECT_EQ(zoom->offset, engine::Vec3(1, 2, 3));
}

// One row of the error table: a component with a bad field, and the two parts of the message it
// must produce.
struct BadField {
    const char* name;
    // The text is spliced into the components array as it stands, so a row may append a second
    // component after the bad one, as GraphicNotASprite does to have something of the wrong type
    // to refer to.
    std::string component;  // one component of an object named "Bad"
    std::string path;       // what the error must name after the file
    std::string problem;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the raw bytes of the struct.
void PrintTo(const BadField& k, std::ostream* os) { *os << k.name; }

class HandFieldErrorTest : public HandTest, public testing::WithParamInterface<BadField> {};

TEST_P(HandFieldErrorTest, ABadValueNamesTheFileAndTheField) {
    const BadField& k = GetParam();
    // The SpriteRenderer goes first, so the component under test is at index 1, which the expected
    // path relies on. Its id also gives the ImageNotAnImage row a real component that is not an
    // Image.
    const std::string error = readError(R"({"name": "Bad", "components": [{"type": "SpriteRenderer", "id": "sprite"}, )" +
                                        k.component + "]}");
    // The closing colon and space pin the end of the path, so an error on a longer field name or a
    // nested element does not match.
    EXPECT_THAT(error, testing::HasSubstr("levels/Hands.json: objects[0].components[1]." + k.path + ": "));
    EXPECT_THAT(error, testing::HasSubstr(k.problem));
}

// The rows cover unknown enum names, numbers out of range, wrong JSON types, references to the
// wrong component, too many vector elements and an unknown key. The name of each row becomes part
// of the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, HandFieldErrorTest,
    testing::Values(
        BadField{"SwipeDirection", R"({"type": "HandSwipe", "_swipeDirection": "Sideways"})", "_swipeDirection",
                 "unknown SwipeDirection 'Sideways'"},
        BadField{"NegativeSlide", R"({"type": "HandSwipe", "duration": -0.5})", "duration",
                 "must be 0 or more seconds"},
        BadField{"RangeAsText", R"({"type": "HandSwipe", "range": "far"})", "range", "expected number"},
        BadField{"GraphicNotASprite", R"({"type": "HandSwipe", "graphic": {"ref": "zoom"}}, {"type": "FakeZoom", "id": "zoom"})",
                 "graphic", "not a SpriteRenderer"},
        BadField{"NoFrames", R"({"type": "HandTutorials", "spritePerFrame": 0})", "spritePerFrame",
                 "must be 1 or more frames"},
        BadField{"FramesAsFraction", R"({"type": "HandTutorials", "spritePerFrame": 2.5})", "spritePerFrame",
                 "expected integer"},
        BadField{"NegativeDelay", R"({"type": "HandTutorials", "delay": -1})", "delay", "must be 0 or more seconds"},
        BadField{"PicturesNotAList", R"({"type": "HandTutorials", "sprites": {"shape": "circle"}})", "sprites",
                 "expected array"},
        BadField{"LoopAsNumber", R"({"type": "HandTutorials", "loop": 1})", "loop", "expected boolean"},
        BadField{"ImageNotAnImage", R"({"type": "FakeHand", "image": {"ref": "sprite"}})", "image", "not a Image"},
        BadField{"ZoomAsText", R"({"type": "FakeZoom", "sizeZoom": "big"})", "sizeZoom", "expected number"},
        BadField{"OffsetTooLong", R"({"type": "FakeZoom", "offset": [1, 2, 3, 4]})", "offset", "expected [x, y] or [x, y, z]"},
        BadField{"UnknownField", R"({"type": "FakeDrag", "speed": 2})", "speed", "unknown field"}),
    [](const testing::TestParamInfo<BadField>& info) { return std::string(info.param.name); });

// The fixture level: the hand slides up over the arrow, hides while the player
// flicks the arrow, and the flick wins.
TEST_F(HandTest, TheSwipeTutorialLevelShowsItsHandAndIsWonByTheSwipeItShows) {
    auto file = engine.service<engine::Assets>()->loadFile("levels/Level910.json");
    ASSERT_TRUE(file) << file.error;
    engine::GameObject& level = file.as<engine::ObjectTemplate>()->instantiate(engine);
    engine::GameObject& hand = *level.findChild("Tutorial/Hand");
    // frames(0.75) is 45 at 60 frames a second, so this runs 47 ticks before the hand is expected
    // at the top of its slide, y = 1.1.
    run(frames(0.75) + 2);
    EXPECT_NEAR(at(hand).y, -0.4f + 1.5f, 1e-3f);
    // The event is queued for the current frame number, so the single tick that follows is the one
    // that handles it.
    downAt(engine.frameCount(), {0, 0, 0});
    run(1);
    EXPECT_FALSE(hand.activeSelf());
    upAt(engine.frameCount(), {0, 0, 0});
    run(1);
    EXPECT_TRUE(hand.activeSelf());
    // This copy has to go before the scripted run loads the same level; otherwise findObjectOfType
    // below could return its HandSwipe.
    engine.destroyImmediate(level);

    // An empty string means the script ran without an error. The drag goes 1.5 units straight up,
    // the same way and distance as the hand's slide.
    EXPECT_EQ(playScripted(910, R"([{"waitFor": {"kind": "level", "action": "started", "timeout": 5}}, {"wait": 1},
        {"drag": {"from": [0, 0], "to": [0, 1.5], "seconds": 0.3}},
        {"waitFor": {"kind": "level", "action": "completed", "timeout": 5}}])"),
              "");
    EXPECT_TRUE(completed("Level910"));
    EXPECT_EQ(mistakes(), 0);
    auto* swipe = engine.findObjectOfType<HandSwipe>();
    ASSERT_TRUE(swipe);
    EXPECT_TRUE(swipe->graphic->gameObject().activeSelf());
}

}  // namespace
}  // namespace puzzles_test
