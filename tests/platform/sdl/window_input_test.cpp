/*
 * Checks the two steps from a raw window event to an engine pointer event: the mapping of window
 * points to a 1080 × 1920 logical screen with y up, and the translator that reduces mouse and
 * touches to a single pointer. The mapping holds just sizes, while the translator remembers which
 * press it is following, so its tests feed one instance a sequence in order. The translator takes
 * the mapping with each event and returns either an event to post or nothing. Most cases are
 * tables of input and expected output.
 */
#include "platform/sdl/window_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::InputEvent;
using engine::Vec2;
using sdl::RawPointer;
using sdl::ScreenMapping;

namespace {

// Input positions are in window points, while the output size is in pixels. The last argument
// scales just the output: windowOf(540, 960, 2) is still 540 × 960 points but has 1080 × 1920
// pixels to draw on.
ScreenMapping windowOf(int w, int h, int pixelsPerPoint = 1) {
    ScreenMapping m;
    m.windowWidth = w;
    m.windowHeight = h;
    m.outputWidth = w * pixelsPerPoint;
    m.outputHeight = h * pixelsPerPoint;
    return m;
}

struct MapCase {
    const char* name;
    ScreenMapping mapping;
    Vec2 window;
    Vec2 logical;
    bool onScreen;
};

class ScreenMappingTest : public testing::TestWithParam<MapCase> {};

// A point in a bar is mapped past the screen's edge rather than clamped. For squareLeftBar the
// scale is 1920 / 1000 = 1.92, so x is (100 - 218.75) * 1.92 = -228 and y is (1000 - 500) * 1.92 =
// 960. The on-screen test takes that logical point, not the window point, and counts the edges
// themselves as inside, as defaultBottomRight shows.
TEST_P(ScreenMappingTest, WindowPointsBecomeLogicalPixelsYUp) {
    const MapCase& c = GetParam();
    Vec2 got = c.mapping.windowToLogical(c.window);
    EXPECT_NEAR(got.x, c.logical.x, 0.01f);
    EXPECT_NEAR(got.y, c.logical.y, 0.01f);
    EXPECT_EQ(c.mapping.onScreen(got), c.onScreen);
}

// 1000 × 1000: the screen is 1000 tall and 562.5 wide, with bars of 218.75 each side;
// 540 × 1200: 540 wide and 960 tall, with bars of 120 above and below.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenMappingTest,
    testing::Values(
        MapCase{"defaultTopLeft", windowOf(540, 960), {0, 0}, {0, 1920}, true},
        MapCase{"defaultCentre", windowOf(540, 960), {270, 480}, {540, 960}, true},
        MapCase{"defaultBottomRight", windowOf(540, 960), {540, 960}, {1080, 0}, true},
        MapCase{"defaultNearTopLeft", windowOf(540, 960), {54, 96}, {108, 1728}, true},
        MapCase{"squareCentre", windowOf(1000, 1000), {500, 500}, {540, 960}, true},
        MapCase{"squareScreenEdge", windowOf(1000, 1000), {218.75f, 0}, {0, 1920}, true},
        MapCase{"squareLeftBar", windowOf(1000, 1000), {100, 500}, {-228, 960}, false},
        MapCase{"squareRightBar", windowOf(1000, 1000), {900, 250}, {1308, 1440}, false},
        MapCase{"wideTopBar", windowOf(540, 1200), {270, 60}, {540, 2040}, false},
        MapCase{"highDpiCentre", windowOf(540, 960, 2), {270, 480}, {540, 960}, true},
        MapCase{"highDpiNearTopLeft", windowOf(540, 960, 2), {54, 96}, {108, 1728}, true},
        MapCase{"highDpiSquare", windowOf(1000, 1000, 2), {500, 750}, {540, 480}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The viewport is in output pixels, not window points. The output here is 2000 × 2000, so the
// screen is 2000 * 9 / 16 = 1125 wide and starts at (2000 - 1125) / 2 = 437.5.
TEST(ScreenMappingTest, ViewportIsTheLetterbox) {
    engine::Rect v = windowOf(1000, 1000, 2).viewport();
    EXPECT_NEAR(v.x, 437.5f, 0.01f);
    EXPECT_NEAR(v.y, 0, 0.01f);
    EXPECT_NEAR(v.width, 1125, 0.01f);
    EXPECT_NEAR(v.height, 2000, 0.01f);
}

RawPointer mouse(RawPointer::Kind k, float x, float y) {
    return {k, {x, y}, 0};
}
RawPointer touch(RawPointer::Kind k, std::int64_t finger, float x, float y) {
    return {k, {x, y}, finger};
}

using K = RawPointer::Kind;

// The posted list may be shorter than the raw one: an event that the translator drops leaves no
// entry.
struct FingerCase {
    const char* name;
    std::vector<RawPointer> raw;
    std::vector<InputEvent> posted;
};

class PointerTranslatorTest : public testing::TestWithParam<FingerCase> {};

TEST_P(PointerTranslatorTest, KeepsOneFinger) {
    // The default window: logical pixels are two window points apart, y flipped.
    ScreenMapping m = windowOf(540, 960);
    // One translator lives through the whole sequence, because what it does with an event depends
    // on the press it already holds.
    sdl::PointerTranslator t;
    std::vector<InputEvent> posted;
    for (const RawPointer& r : GetParam().raw)
        if (auto e = t.translate(r, m)) posted.push_back(*e);
    EXPECT_EQ(posted, GetParam().posted);
}

// In secondFingerIgnored the second finger is still down when the first lifts, yet its later moves
// post nothing: a new touch-down is needed to become the pointer. In dragOffTheWindowHeldToTheEdge
// the move to (600, -20) maps to (1200, 1960) and is clamped to (1080, 1920), and the release at
// (700, 1000) maps to (1400, -80) and is clamped to (1080, 0). Clamping applies to a pointer
// already held.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerTranslatorTest,
    testing::Values(
        FingerCase{"mouseClick",
                   {mouse(K::MouseDown, 100, 100), mouse(K::MouseUp, 100, 100)},
                   {InputEvent::pointerDown({200, 1720}), InputEvent::pointerUp({200, 1720})}},
        FingerCase{
            "mouseHoverMoves", {mouse(K::MouseMove, 10, 950)}, {InputEvent::pointerMove({20, 20})}},
        FingerCase{"firstTouch",
                   {touch(K::TouchDown, 7, 270, 480), touch(K::TouchMove, 7, 280, 480),
                    touch(K::TouchUp, 7, 280, 480)},
                   {InputEvent::pointerDown({540, 960}), InputEvent::pointerMove({560, 960}),
                    InputEvent::pointerUp({560, 960})}},
        FingerCase{"secondFingerIgnored",
                   {touch(K::TouchDown, 1, 0, 960), touch(K::TouchDown, 2, 540, 0),
                    touch(K::TouchMove, 2, 500, 0), touch(K::TouchUp, 1, 0, 960),
                    touch(K::TouchMove, 2, 400, 0), touch(K::TouchUp, 2, 400, 0)},
                   {InputEvent::pointerDown({0, 0}), InputEvent::pointerUp({0, 0})}},
        FingerCase{"nextTouchAfterTheFirstLifts",
                   {touch(K::TouchDown, 1, 0, 960), touch(K::TouchUp, 1, 0, 960),
                    touch(K::TouchDown, 2, 540, 0)},
                   {InputEvent::pointerDown({0, 0}), InputEvent::pointerUp({0, 0}),
                    InputEvent::pointerDown({1080, 1920})}},
        FingerCase{
            "touchWhileMouseHeld",
            {mouse(K::MouseDown, 0, 0), touch(K::TouchDown, 1, 100, 100), mouse(K::MouseUp, 0, 0)},
            {InputEvent::pointerDown({0, 1920}), InputEvent::pointerUp({0, 1920})}},
        FingerCase{
            "noHoverWhileTouching",
            {touch(K::TouchDown, 1, 0, 0), mouse(K::MouseMove, 50, 50), touch(K::TouchUp, 1, 0, 0)},
            {InputEvent::pointerDown({0, 1920}), InputEvent::pointerUp({0, 1920})}},
        FingerCase{
            "strayReleaseDropped", {mouse(K::MouseUp, 10, 10), touch(K::TouchUp, 3, 10, 10)}, {}},
        FingerCase{"dragOffTheWindowHeldToTheEdge",
                   {mouse(K::MouseDown, 270, 480), mouse(K::MouseMove, 600, -20),
                    mouse(K::MouseUp, 700, 1000)},
                   {InputEvent::pointerDown({540, 960}), InputEvent::pointerMove({1080, 1920}),
                    InputEvent::pointerUp({1080, 0})}}),
    [](const auto& info) { return std::string(info.param.name); });

// A press is judged by where it starts. Both presses begin in a bar, so the release and the move
// at the centre of the screen post nothing, although those points are on it. The last press is
// accepted, which shows that the dropped ones left no state behind.
TEST(PointerTranslatorTest, PressInALetterboxBarIsDroppedWithItsRelease) {
    ScreenMapping m = windowOf(1000, 1000);
    sdl::PointerTranslator t;
    EXPECT_FALSE(t.translate(mouse(K::MouseDown, 100, 500), m));
    EXPECT_FALSE(t.translate(mouse(K::MouseUp, 500, 500), m));
    EXPECT_FALSE(t.translate(touch(K::TouchDown, 4, 950, 500), m));
    EXPECT_FALSE(t.translate(touch(K::TouchMove, 4, 500, 500), m));
    EXPECT_FALSE(t.held());
    EXPECT_EQ(t.translate(mouse(K::MouseDown, 500, 500), m), InputEvent::pointerDown({540, 960}));
}

// With nothing held, cancel returns no event. Afterwards the finger goes down at x 540 and moves
// to window x 135, logical 270, so the lift is reported at the last position and not at the press.
TEST(PointerTranslatorTest, CancelLiftsAHeldPointerWhereItWas) {
    ScreenMapping m = windowOf(540, 960);
    sdl::PointerTranslator t;
    EXPECT_FALSE(t.cancel());
    t.translate(touch(K::TouchDown, 9, 270, 480), m);
    t.translate(touch(K::TouchMove, 9, 135, 480), m);
    EXPECT_EQ(t.cancel(), InputEvent::pointerUp({270, 960}));
    EXPECT_FALSE(t.held());
    // The lifted finger's own release comes later and is dropped.
    EXPECT_FALSE(t.translate(touch(K::TouchUp, 9, 135, 480), m));
}

}  // namespace
