// The UI model: RectTransform anchoring, the UI ray cast, and the UI event pass.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/text_layout.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_canvas_group.h"
#include "platform/engine/ui/ui_event_system.h"
#include "platform/engine/ui/ui_grid_layout.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_raycast.h"
#include "platform/engine/ui/ui_rect_mask.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_scroll_view.h"
#include "platform/engine/ui/ui_toggle.h"

using namespace engine;

namespace {

// Screen positions in these tests have their origin at the bottom left with y pointing up, so the
// centre is {540, 960}.
constexpr Vec2 kScreen{1080, 1920};

// Holds an engine and a UI event system that is driven by hand: tests call process or the ray cast
// directly, without ticking the engine. Sizes and hits are worked out from the screen size passed
// to each call.
class UiTest : public ::testing::Test {
protected:
    // A higher order puts a canvas in front of the others, whatever the order of creation.
    GameObject& canvas(const char* name = "canvas", int order = 0) {
        auto& o = engine_.createObject(name);
        o.addComponent<Canvas>()->setSortingOrder(order);
        o.addComponent<RectTransform>();
        return o;
    }
    // An element with an image, on the UI layer.
    GameObject& element(GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
        auto& o = engine_.createChild(parent, name);
        // The layer matters to the pointer-over-UI check, which ignores elements on other layers;
        // the plain ray cast does not need it.
        o.setLayer(kUiLayer);
        auto* rt = o.addComponent<RectTransform>();
        rt->setAnchors(anchorMin, anchorMax);
        rt->setAnchoredPosition(pos);
        rt->setSizeDelta(size);
        // The image is what the ray cast hits, so an object without a graphic is not found by it.
        o.addComponent<Image>();
        return o;
    }
    // Names in ray cast order, topmost first, so comparing the vectors also checks the stacking.
    std::vector<std::string> hitNames(Vec2 at) {
        std::vector<std::string> out;
        for (const UiHit& h : uiRaycastAll(engine_, at, kScreen)) out.push_back(h.graphic->gameObject().name());
        return out;
    }
    // The flags are pressed in this frame, held, and released in this frame, followed by the
    // pointer's position and the position of the press. Press and release arrive together here,
    // with held already false.
    void tap(Vec2 at) { ui_.process({true, false, true, at, at}, kScreen); }

    Engine engine_;
    UiEventSystem ui_{engine_};
};

TEST_F(UiTest, RectTransformFollowsAnchorsPivotAndParent) {
    auto& root = canvas();
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        Rect screen;
    };
    // With both anchors at one point, sizeDelta is the size itself; with anchors apart, it is
    // added to the stretch between them. The insets case gives 1080 - 40 = 1040 wide. In the last
    // case the top edge lies at 1920 - 10 = 1910, and a height of 150 puts the bottom at 1760.
    const std::vector<Case> cases = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 1840, 100, 50}},
        {"bottom-right, pivot at its corner", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {200, 100}, {880, 0, 200, 100}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 1040, 1820}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 150}, {0, 1760, 1080, 150}},
    };
    for (const Case& c : cases) {
        auto& o = engine_.createChild(root, c.what);
        auto* rt = o.addComponent<RectTransform>();
        rt->setAnchors(c.anchorMin, c.anchorMax);
        rt->setPivot(c.pivot);
        rt->setAnchoredPosition(c.pos);
        rt->setSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt->screenRect(kScreen), c.screen) << c.what;
    }
}

TEST_F(UiTest, ChildrenComposeWithTheParentsScaleAndTheScreen) {
    auto& root = canvas();
    auto& panel = element(root, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 400});
    auto& child = element(panel, "child", {1, 1}, {1, 1}, {-50, -50}, {100, 100});
    auto* rt = child.getComponent<RectTransform>();
    // The panel's centre is at {640, 960}, so its top right corner is {840, 1160}. The child's
    // centre lies 50 in from there on both axes, at {790, 1110}, and half its size less gives
    // {740, 1060}.
    EXPECT_EQ(rt->screenRect(kScreen), (Rect{740, 1060, 100, 100}));
    // The panel shrinks about its pivot, so its corner comes in to {740, 1060}. The child's offset
    // of 50 shrinks to 25 as well, which puts its centre at {715, 1035} and its corner at {690,
    // 1010}.
    panel.transform().setLocalScale({0.5f, 0.5f, 1});  // a popup halfway through its pop-in
    EXPECT_EQ(rt->screenRect(kScreen), (Rect{690, 1010, 50, 50}));
    // A screen of half the size (same shape) halves every pixel rectangle.
    EXPECT_EQ(rt->screenRect({540, 960}), (Rect{345, 505, 25, 25}));
    panel.transform().setLocalScale({0, 0, 1});
    // At scale zero the child collapses onto the panel's centre, and that very point is the one
    // tested.
    EXPECT_FALSE(rt->containsScreenPoint({640, 960}, kScreen)) << "a flattened element covers nothing";
}

TEST_F(UiTest, RayCastListsTopmostFirstAcrossCanvases) {
    auto& back = canvas("back", 0);
    auto& front = canvas("front", 3);
    element(back, "background", {0, 0}, {1, 1}, {}, {});
    element(back, "card", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
    auto& label = element(back, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});
    // The label lies over the card and is drawn last, so it would head the list at the centre if
    // it were a ray cast target.
    label.getComponent<Image>()->setRaycastTarget(false);
    element(front, "popup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {300, 300});

    // The card spans y 760 to 1160 and the popup 1110 to 1410. The three heights probed are thus
    // the card alone, the strip where both overlap, and the popup alone, each over the full-screen
    // background.
    EXPECT_EQ(hitNames({540, 960}), (std::vector<std::string>{"card", "background"}));
    EXPECT_EQ(hitNames({540, 1130}), (std::vector<std::string>{"popup", "card", "background"}));
    EXPECT_EQ(hitNames({540, 1300}), (std::vector<std::string>{"popup", "background"}));
    EXPECT_EQ(hitNames({10, 10}), (std::vector<std::string>{"background"}));
    back.getComponent<Canvas>()->setEnabled(false);
    // Disabling a canvas takes its elements out of the ray cast, and the popup on the other canvas
    // does not reach down to this point.
    EXPECT_EQ(hitNames({540, 960}), std::vector<std::string>{});
}

TEST_F(UiTest, OverTheUiMeansOverAnElementOnLayerFive) {
    auto& root = canvas();
    auto& world = element(root, "not ui", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
    // Moves the element off the UI layer that the helper put it on. It is still under the pointer,
    // so the answer below depends on the layer.
    world.setLayer(0);
    EXPECT_FALSE(isPointerOverUiElement(engine_, {540, 960}, kScreen));
    element(root, "ui", {0, 0}, {0, 0}, {50, 50}, {100, 100});
    EXPECT_TRUE(isPointerOverUiElement(engine_, {50, 50}, kScreen));
    EXPECT_FALSE(isPointerOverUiElement(engine_, {300, 300}, kScreen));
}

TEST_F(UiTest, CanvasGroupsAndRectMasksStopTheRayCast) {
    auto& root = canvas();
    auto& panel = element(root, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
    auto& inner = element(panel, "inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 0}, {200, 200});
    // The inner element spans x 590 to 790 and the panel 440 to 640. At 680 the pointer is over
    // the part of the child that sticks out of its parent, and at 600 over both.
    EXPECT_EQ(hitNames({680, 960}), std::vector<std::string>{"inner"});
    panel.addComponent<RectMask>();
    EXPECT_EQ(hitNames({680, 960}), std::vector<std::string>{}) << "outside the mask";
    EXPECT_EQ(hitNames({600, 960}), (std::vector<std::string>{"inner", "panel"}));
    auto* group = panel.addComponent<CanvasGroup>();
    // An invisible group still catches the pointer; what lets it through is blocksRaycasts, which
    // covers the panel and its children alike.
    group->setAlpha(0);
    EXPECT_EQ(hitNames({600, 960}), (std::vector<std::string>{"inner", "panel"})) << "alpha does not matter";
    group->setBlocksRaycasts(false);
    EXPECT_EQ(hitNames({600, 960}), std::vector<std::string>{});
    (void)inner;
}

TEST_F(UiTest, ButtonClicksWhenPressedAndReleasedOverIt) {
    auto& root = canvas();
    auto& o = element(root, "button", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});
    auto* button = o.addComponent<Button>();
    int clicks = 0;
    button->onClick.subscribe([&] { ++clicks; });

    tap({540, 960});
    EXPECT_EQ(clicks, 1) << "a tap within one frame";

    // Press and release now come in separate frames, so the system has to remember which button
    // was pressed between the two calls.
    ui_.process({true, true, false, {540, 960}, {540, 960}}, kScreen);
    EXPECT_TRUE(button->isPressed());
    // The button ends at x 640, so the pointer has left it. The release must still clear the
    // pressed state, or the button would stay stuck down.
    ui_.process({false, false, true, {900, 960}, {540, 960}}, kScreen);
    EXPECT_EQ(clicks, 1) << "released elsewhere";
    EXPECT_FALSE(button->isPressed());

    ui_.process({true, true, false, {100, 100}, {100, 100}}, kScreen);
    ui_.process({false, false, true, {540, 960}, {100, 100}}, kScreen);
    EXPECT_EQ(clicks, 1) << "pressed elsewhere";

    button->setInteractable(false);
    tap({540, 960});
    // Switched back on first, so that the canvas group is the one thing left that can stop the
    // next tap.
    o.getComponent<Button>()->setInteractable(true);
    o.addComponent<CanvasGroup>()->setInteractable(false);
    tap({540, 960});
    EXPECT_EQ(clicks, 1) << "not interactable";
}

TEST_F(UiTest, ThePressGoesToTheTopmostGraphicsControl) {
    auto& root = canvas();
    auto& under = element(root, "under", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
    int underClicks = 0, childClicks = 0;
    under.addComponent<Button>()->onClick.subscribe([&] { ++underClicks; });
    // An icon inside a button clicks the button; a cover on top blocks it.
    element(under, "icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 50});
    // The icon has no control of its own, so the press goes up through its parents to the button.
    tap({540, 960});
    EXPECT_EQ(underClicks, 1);
    auto& cover = element(root, "cover", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100});
    // The cover also has no control, but its parent is the canvas root and not the button, so the
    // press finds nobody. It does not fall through to what lies beneath.
    tap({540, 960});
    EXPECT_EQ(underClicks, 1);
    cover.addComponent<Button>()->onClick.subscribe([&] { ++childClicks; });
    tap({540, 960});
    EXPECT_EQ(childClicks, 1);
    EXPECT_EQ(underClicks, 1);
}

TEST_F(UiTest, ToggleFlipsAndShowsItsGraphic) {
    auto& root = canvas();
    auto& o = element(root, "toggle", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100});
    auto& check = engine_.createChild(o, "check");
    auto* toggle = o.addComponent<Toggle>();
    toggle->setGraphic(&check);
    std::vector<bool> seen;
    toggle->onValueChanged.subscribe([&](bool on) { seen.push_back(on); });
    // Attaching the graphic already brings it in line with the toggle, which starts off, before
    // any change has happened.
    EXPECT_FALSE(check.activeSelf());
    tap({540, 960});
    tap({540, 960});
    // The second argument keeps the event quiet: the graphic changes, but seen gets no third
    // entry.
    toggle->setIsOn(true, false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(check.activeSelf());
}

TEST_F(UiTest, GridInAScrollViewScrollsByDragAndADragDoesNotClick) {
    auto& root = canvas();
    auto& view = element(root, "view", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 400});
    view.addComponent<RectMask>();
    auto* scroll = view.addComponent<ScrollView>();
    auto& content = engine_.createChild(view, "content");
    auto* contentRt = content.addComponent<RectTransform>();
    // Anchored along the view's top edge with its pivot at the top, the content grows downwards
    // when the grid sets its height, and its first row stays at the view's top.
    contentRt->setAnchors({0, 1}, {1, 1});
    contentRt->setPivot({0.5f, 1});
    contentRt->setSizeDelta({0, 0});
    scroll->setContent(contentRt);
    auto* grid = content.addComponent<GridLayout>();
    grid->cellSize = {180, 180};
    grid->spacing = {20, 20};
    grid->columns = 3;
    int clicks = 0;
    for (int i = 0; i < 7; ++i) {
        // The empty anchors, position and size are placeholders, since the grid places and sizes
        // its cells.
        auto& cell = element(content, ("cell" + std::to_string(i)).c_str(), {}, {}, {}, {});
        cell.addComponent<Button>()->onClick.subscribe([&] { ++clicks; });
    }
    // Must run before any rectangle is read, because until then the content has no height and the
    // cells no places.
    GridLayout::applyAll(engine_, kScreen);
    EXPECT_FLOAT_EQ(contentRt->size(kScreen).y, 3 * 180 + 2 * 20) << "fits three rows";
    // The view spans x 240..840, y 760..1160 (y up); the content hangs from its top.
    auto* cell4 = content.child(4)->getComponent<RectTransform>();
    // Cell 4 is in the second row and second column. Its left edge is 240 + 180 + 20 = 440 and its
    // top 1160 - 200 = 960, so its bottom is at 780.
    EXPECT_EQ(cell4->screenRect(kScreen), (Rect{440, 780, 180, 180}));

    tap({530, 850});
    EXPECT_EQ(clicks, 1);

    // Drag up by 150 px: the content follows, and the press clicks nothing.
    ui_.process({true, true, false, {530, 850}, {530, 850}}, kScreen);
    ui_.process({false, true, false, {530, 920}, {530, 850}}, kScreen);
    // The release moves the content too: 70 px came with the held frame and the other 80 come with
    // this one. The cell has followed the pointer and is still under it, so being over the button
    // at both ends is not enough for a click once the press has become a drag.
    ui_.process({false, false, true, {530, 1000}, {530, 850}}, kScreen);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cell4->screenRect(kScreen).y, 930);
    // Dragging far beyond the end stops where the last row meets the view's bottom.
    ui_.process({true, true, false, {530, 850}, {530, 850}}, kScreen);
    // The whole move arrives with the release. The content is 580 high in a view of 400, so it can
    // scroll by 180 at most, and 150 of that is already used.
    ui_.process({false, false, true, {530, 1900}, {530, 850}}, kScreen);
    EXPECT_FLOAT_EQ(contentRt->screenRect(kScreen).y, 760);
    // The normalised position is 0 at the bottom end and 1 at the top.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(kScreen), 0);
    scroll->setVerticalNormalizedPosition(1, kScreen);
    EXPECT_FLOAT_EQ(contentRt->screenRect(kScreen).y + contentRt->screenRect(kScreen).height, 1160);
}

// Here the engine drives everything: scripted events go in by frame number, and the installed
// systems must turn them into a click within the same tick.
TEST(UiEventPassTest, RunsAfterInputSoTheUpdatePassSeesTheClick) {
    Engine engine;
    auto scripted = std::make_shared<ScriptedInput>();
    Input::install(engine).addBackend(scripted);
    UiEventSystem::install(engine);
    auto& root = engine.createObject("canvas");
    root.addComponent<Canvas>();
    auto& o = engine.createChild(root, "button");
    o.setLayer(kUiLayer);
    o.addComponent<RectTransform>()->setSizeDelta({200, 200});
    o.addComponent<Image>();
    std::int64_t clickedIn = -1;
    o.addComponent<Button>()->onClick.subscribe([&] { clickedIn = engine.frameCount(); });
    scripted->tap(2, {540, 960});
    // Both start at the opposite of what is expected, so a frame that is never sampled fails the
    // test.
    bool overInFrame1 = true, overInFrame2 = false;
    scripted->push(1, InputEvent::pointerMove({10, 10}));
    for (int i = 0; i < 4; ++i) {
        engine.tick();
        // The frame counter has already moved on when tick returns, so a count of 2 means that
        // frame 1 has just run.
        if (engine.frameCount() == 2) overInFrame1 = isPointerOverUiElement(engine);
        if (engine.frameCount() == 3) overInFrame2 = isPointerOverUiElement(engine);
    }
    EXPECT_EQ(clickedIn, 2);
    EXPECT_FALSE(overInFrame1);
    EXPECT_TRUE(overInFrame2);
}

// Text widths from a stand-in rasteriser: 10 px per byte, as tall as the size.
class FixedWidthMedia final : public MediaSource {
public:
    ImageResult renderText(const std::string& s, int px, Color) override {
        return {std::make_shared<Texture>(static_cast<int>(s.size()) * 10, px), {}};
    }
    ImageResult renderEmoji(const std::string&, int) override { return ImageResult::fail("no"); }
    ImageResult loadPng(const std::filesystem::path&) override { return ImageResult::fail("no"); }
    ImageResult decodePng(std::span<const std::uint8_t>, const std::string&) override {
        return ImageResult::fail("no");
    }
    std::string savePng(const Texture&, const std::filesystem::path&) override { return "no"; }
};

TEST(TextLayoutTest, WrapsAlignsAndKeepsColouredRuns) {
    FixedWidthMedia media;
    TextCache cache(&media);
    auto runs = parseRichText("one two <color=red>three</color> four", Color::white(), 20);
    TextLayoutOptions options;
    options.anchor = TextAnchor::UpperCenter;
    // 100 px wide: "one two" (70) fits, "three" would make it 130.
    auto placed = layoutText(runs, {0, 0, 100, 200}, options, cache);
    // The pieces are indexed below, so a wrong count has to stop the test.
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].rect, (Rect{15, 180, 70, 20}));  // "one two", its trailing space dropped
    EXPECT_EQ(placed[1].rect, (Rect{0, 160, 50, 20}));   // "three", red
    EXPECT_EQ(placed[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(placed[2].rect, (Rect{50, 160, 50, 20}));  // " four" just fits
    EXPECT_EQ(placed[2].color, Color::white());

    // The long word is 120 wide in a box of 100. It is neither split nor shrunk, and centring puts
    // it 10 over on both sides.
    placed = layoutText(parseRichText("ab abcdefghijkl", Color::white(), 20), {0, 0, 100, 200}, options, cache);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].rect, (Rect{-10, 160, 120, 20})) << "a word wider than the box runs over it";

    options.wrap = false;
    options.anchor = TextAnchor::LowerLeft;
    // The box is narrower than either line, yet nothing wraps; the newline still breaks. With the
    // lower anchor the block of two lines stands on the box's bottom, so the first line is the
    // upper one at y 20.
    placed = layoutText(parseRichText("a\nbb", Color::white(), 20), {0, 0, 5, 200}, options, cache);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].rect, (Rect{0, 20, 10, 20}));
    EXPECT_EQ(placed[1].rect, (Rect{0, 0, 20, 20}));
}

}  // namespace
