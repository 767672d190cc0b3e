// The fake hand: pressed picture and fade-in on the press, under the finger
// while held (whatever the canvas scale and the parents), resting picture and
// fade-out on the release.

#include "puzzles/draw_move_erase/fake_hand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hand_fixture.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace puzzles_test {
namespace {

struct PlaceCase {
    const char* name;
    int width, height;   // screen pixels
    // Pasted as it stands into the Panel object, between its layer and its children, so it must be
    // bare JSON members with no braces around them and no comma at either end.
    std::string parent;  // the RectTransform and transform of the hand's parent
};
// GoogleTest finds this by argument type and prints the case's name in failure messages.
void PrintTo(const PlaceCase& k, std::ostream* os) { *os << k.name; }

// The hand, pivot at its fingertip, inside a "Panel" under the canvas.
std::string handOnCanvas(const std::string& parent) {
    // The image starts with alpha 0, so the hand is invisible until a press fades it in.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Panel", "layer": 5, )" + parent + R"(, "children": [
          {"name": "Hand", "layer": 5, "components": [
            {"type": "RectTransform", "pivot": [0.3, 0.9], "sizeDelta": [120, 160], "anchoredPosition": [40, -70]},
            {"type": "Image", "id": "handImage", "color": [1, 1, 1, 0]},
            {"type": "FakeHand", "image": {"ref": "handImage"},
             "nonClick": {"shape": "circle", "radius": 8}, "click": {"shape": "circle", "radius": 6}}]}]}]})";
}

class FakeHandTest : public HandTest, public testing::WithParamInterface<PlaceCase> {
protected:
    // The pivot is the origin of the rectangle's local space, so mapping (0, 0) gives the
    // fingertip in screen pixels, with the canvas and parent transforms included.
    engine::Vec2 pivotOnScreen(engine::GameObject& hand) {
        const engine::Screen& s = engine::Screen::of(engine);
        const engine::Vec2 size{static_cast<float>(s.width()), static_cast<float>(s.height())};
        return hand.getComponent<engine::RectTransform>()->localToScreen(size).apply({0, 0});
    }
};

TEST_P(FakeHandTest, TheHandShowsItsPressedPictureUnderTheFingerAndFadesWhenItLifts) {
    const PlaceCase& k = GetParam();
    // The size is set before the hierarchy is built, so the canvas never runs a frame at another
    // size.
    engine::Screen::of(engine).setSize(k.width, k.height);
    engine::GameObject& root = build(handOnCanvas(k.parent));
    engine::GameObject& handObject = *root.findChild("Panel/Hand");
    auto* hand = handObject.getComponent<FakeHand>();
    engine::Image& image = *hand->image;
    run(2);
    EXPECT_FLOAT_EQ(image.color().a, 0);

    // Positions are fractions of the screen, so every layout is pressed at the same relative spot:
    // (270, 1152) at 1080 × 1920 and (135, 576) at 540 × 960.
    const engine::Vec2 press{0.25f * k.width, 0.6f * k.height};
    input->push(engine.frameCount(), engine::InputEvent::pointerDown(press));
    run(1);
    EXPECT_EQ(image.sprite(), hand->click);
    EXPECT_NEAR(pivotOnScreen(handObject).x, press.x, 0.05f);
    EXPECT_NEAR(pivotOnScreen(handObject).y, press.y, 0.05f);
    // The fade-in is over after a tenth of a second; the extra frame absorbs rounding in the frame
    // count.
    run(frames(0.1) + 1);
    EXPECT_FLOAT_EQ(image.color().a, 1);

    const engine::Vec2 held{0.7f * k.width, 0.2f * k.height};
    input->push(engine.frameCount(), engine::InputEvent::pointerMove(held));
    run(1);
    EXPECT_NEAR(pivotOnScreen(handObject).x, held.x, 0.05f);
    EXPECT_NEAR(pivotOnScreen(handObject).y, held.y, 0.05f);

    input->push(engine.frameCount(), engine::InputEvent::pointerUp(held));
    run(1);
    EXPECT_EQ(image.sprite(), hand->nonClick);
    // A quarter second after the release the alpha must lie strictly between the ends, which rules
    // out a hand that vanishes at once or has not begun to fade. Another quarter second completes
    // the fade.
    run(frames(0.25));
    EXPECT_GT(image.color().a, 0.05f);
    EXPECT_LT(image.color().a, 0.95f);
    run(frames(0.25) + 1);
    EXPECT_FLOAT_EQ(image.color().a, 0);
}

// The third layout scales its parent unevenly, rotates it and anchors it to a corner, so a hand
// placed without undoing the parent's transform would miss the finger.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FakeHandTest,
    testing::Values(
        PlaceCase{"ReferenceScreen", 1080, 1920, R"("components": [{"type": "RectTransform"}])"},
        PlaceCase{"HalfSizeScreen", 540, 960, R"("components": [{"type": "RectTransform"}])"},
        PlaceCase{"MovedAndScaledParent", 720, 1280,
                  R"("transform": {"scale": [1.5, 0.5], "rotation": 30}, "components": [{"type": "RectTransform",
                     "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 500], "sizeDelta": [200, 200]}])"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(HandTest, APressDuringTheFadeOutStopsItAndShowsTheHandAgain) {
    engine::GameObject& root = build(handOnCanvas(R"("components": [{"type": "RectTransform"}])"));
    engine::Image& image = *root.findChild("Panel/Hand")->getComponent<FakeHand>()->image;
    downAt(engine.frameCount(), {0, 0, 0});
    // Held for 0.2 seconds, longer than the fade-in, so the release starts from full alpha.
    run(frames(0.2));
    upAt(engine.frameCount(), {0, 0, 0});
    // This stops 0.2 seconds into a fade-out of about half a second; the two asserts confirm that
    // the second press really lands in the middle of it.
    run(frames(0.2));
    ASSERT_GT(image.color().a, 0.1f);
    ASSERT_LT(image.color().a, 0.9f);
    downAt(engine.frameCount(), {1, 1, 0});
    run(frames(0.1) + 2);
    EXPECT_FLOAT_EQ(image.color().a, 1);
    // A further second outlasts what was left of the fade-out, so one still running beside the new
    // fade-in would show as a drop below 1.
    run(frames(1));
    EXPECT_FLOAT_EQ(image.color().a, 1);
}

}  // namespace
}  // namespace puzzles_test
