/*
 * Checks the list of draw commands built from a scene: which renderers appear, in what order, with
 * which masks and at what place and size. The fixtures give each drawn thing its own texture and
 * remember a name for it, so a built list can be turned back into names and compared with the
 * expected order. The skeleton fixture adds a small two-slot skeleton that is drawn both in the
 * world and inside a canvas. The remaining tests call line geometry and outline generation
 * directly, without the builder.
 */
#include "platform/engine/draw_list/draw_list_builder.h"

#include <gtest/gtest.h>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/draw_list/render_system.h"
#include "platform/engine/animation/skeleton_animation.h"
#include "platform/engine/animation/skeleton_graphic.h"
#include "platform/engine/render/sorting_layers.h"
#include "platform/engine/render/sprite_mask.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_canvas_group.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_transform.h"

using namespace engine;

namespace {

// Each renderer draws a one-pixel texture of its own, so the order of the
// textures in the list is the draw order.
class DrawOrderTest : public ::testing::Test {
protected:
    struct Placed {
        const char* name;
        const char* layer;
        int order;
        float z;
    };
    // Places one sprite renderer and returns it so that a test can change it further. The object
    // belongs to the engine, so the pointer is good only while that object lives.
    SpriteRenderer* add(const Placed& s) {
        auto& o = engine_.createObject(s.name);
        o.transform().setPosition({0, 0, s.z});
        auto* r = o.addComponent<SpriteRenderer>();
        auto t = std::make_shared<Texture>(1, 1, Rgba8{255, 255, 255, 255});
        // The key is the texture's address. Should a later texture land on the address of a freed
        // one, this assignment replaces the old name.
        names_[t.get()] = s.name;
        r->setSprite(Sprite::whole(t));
        r->setSortingLayerName(s.layer);
        r->setSortingOrder(s.order);
        return r;
    }
    std::vector<std::string> drawn(DrawList list) {
        std::vector<std::string> out;
        // Mask commands are skipped, so the result has one name per triangle batch. A texture that
        // was not registered shows up as an empty name and fails the comparison.
        for (auto& c : list.commands)
            if (c.kind == DrawCommandKind::Triangles) out.push_back(names_[c.batch.texture.get()]);
        return out;
    }
    Engine engine_;
    DrawListBuilder builder_;
    std::map<const Texture*, std::string> names_;
};

TEST_F(DrawOrderTest, SortsByLayerOrderDepthAndCreation) {
    struct Case {
        const char* what;
        std::vector<Placed> renderers;
        std::vector<std::string> expected;
    };
    // Each case isolates one sort key. In the first, "default" has order 9 and "gui" has -5, yet
    // the layer decides and "gui" comes last. In the last, "odd" has order 5 but still precedes
    // "front", because its layer name falls back to Default.
    const std::vector<Case> cases = {
        {"layers in table order whatever the order",
         {{"gui", "GUI", -5, 0}, {"default", "Default", 9, 0}, {"select", "ItemSelect", 0, 0}, {"front", "Front", 0, 0}},
         {"default", "front", "select", "gui"}},
        {"order within a layer", {{"b", "Front", 2, 0}, {"a", "Front", -1, 0}}, {"a", "b"}},
        {"farther z first", {{"near", "Default", 0, -1}, {"far", "Default", 0, 3}}, {"far", "near"}},
        {"creation breaks ties", {{"first", "Default", 0, 0}, {"second", "Default", 0, 0}}, {"first", "second"}},
        {"unknown layer sorts as Default", {{"front", "Front", 0, 0}, {"odd", "NoSuchLayer", 5, 0}}, {"odd", "front"}},
    };
    for (const Case& c : cases) {
        for (auto& r : c.renderers) add(r);
        EXPECT_EQ(drawn(builder_.build(engine_, {})), c.expected) << c.what;
        // The roots are copied to plain pointers first, because destroying an object changes the
        // list being walked.
        std::vector<GameObject*> roots;
        for (auto& o : engine_.activeScene()->roots()) roots.push_back(o.get());
        // Cases share one engine and no tick runs between them, so the objects must go at once or
        // they would appear in the next case's list.
        for (GameObject* o : roots) engine_.destroyImmediate(*o);
    }
}

// Covers four reasons to be left out or kept: a disabled component, an inactive object and a
// missing sprite each drop a renderer, while the untouched one stays.
TEST_F(DrawOrderTest, HiddenRenderersAreLeftOut) {
    add({"shown", "Default", 0, 0});
    add({"off", "Default", 0, 0})->setEnabled(false);
    add({"inactive", "Default", 0, 0})->gameObject().setActive(false);
    add({"no sprite", "Default", 0, 0})->setSprite(nullptr);
    EXPECT_EQ(drawn(builder_.build(engine_, {})), std::vector<std::string>{"shown"});
}

TEST_F(DrawOrderTest, CollidersGetTheRendererOrder) {
    auto* r = add({"item", "ItemSelect", 7, 0});
    auto order = drawOrderForColliders(r->gameObject());
    // The layer is reported as its place in the layer table, counted from 0: Default, Front,
    // ItemSelect.
    EXPECT_EQ(order.sortingLayer, 2);
    EXPECT_EQ(order.orderInLayer, 7);
    auto& bare = engine_.createObject("bare");
    // Without a renderer the object counts as being on the first layer.
    EXPECT_EQ(drawOrderForColliders(bare).sortingLayer, 0);
}

TEST_F(DrawOrderTest, OverlayCanvasesComeAfterTheWorldCameraCanvasesAmongIt) {
    add({"gui sprite", "GUI", 0, 0});
    add({"default sprite", "Default", 0, 0});
    auto& camObject = engine_.createObject("camera");
    auto* cam = camObject.addComponent<Camera>();
    // Builds a canvas with one image child whose texture carries the canvas's name, so each canvas
    // appears as a single entry in the drawn list.
    auto canvas = [&](const char* name, CanvasRenderMode mode, const char* layer, int order) {
        auto& o = engine_.createObject(name);
        auto* c = o.addComponent<Canvas>();
        c->setRenderMode(mode);
        c->setWorldCamera(cam);
        c->setSortingLayerName(layer);
        c->setSortingOrder(order);
        auto& child = engine_.createChild(o, name);
        child.addComponent<RectTransform>();
        auto* img = child.addComponent<Image>();
        auto t = std::make_shared<Texture>(1, 1, Rgba8{255, 255, 255, 255});
        names_[t.get()] = name;
        img->setSprite(Sprite::whole(t));
    };
    // Created in the reverse of the expected order, so creation order alone cannot make the test
    // pass.
    canvas("overlay 2", CanvasRenderMode::ScreenSpaceOverlay, "Default", 2);
    canvas("overlay 1", CanvasRenderMode::ScreenSpaceOverlay, "Default", 1);
    canvas("camera front", CanvasRenderMode::ScreenSpaceCamera, "Front", 0);
    // The camera canvas is sorted like a renderer: its Front layer puts it between the Default and
    // GUI sprites. The overlays follow everything else by their sorting order.
    EXPECT_EQ(drawn(builder_.build(engine_, {})),
              (std::vector<std::string>{"default sprite", "camera front", "gui sprite", "overlay 1", "overlay 2"}));
    // Without its camera a camera canvas is an overlay.
    cam->setEnabled(false);
    // Now an overlay with order 0, it moves behind the GUI sprite and ahead of orders 1 and 2. Its
    // Front layer does not push it past the Default overlays, so order counts before layer here.
    EXPECT_EQ(drawn(builder_.build(engine_, {})),
              (std::vector<std::string>{"default sprite", "gui sprite", "camera front", "overlay 1", "overlay 2"}));
}

TEST_F(DrawOrderTest, MaskedRenderersAreGroupedWithTheirMasks) {
    auto& m = engine_.createObject("mask");
    m.addComponent<SpriteMask>()->setSprite(Sprite::whole(std::make_shared<Texture>(4, 4, Rgba8{0, 0, 0, 255})));
    add({"a", "Default", 0, 0})->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    // Follows "a" with the same interaction, so both share one mask group; "plain" then separates
    // them from "c".
    add({"b", "Default", 1, 0})->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    add({"plain", "Default", 2, 0});
    add({"c", "Default", 3, 0})->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
    std::vector<std::string> kinds;
    for (auto& c : builder_.build(engine_, {}).commands) {
        if (c.kind == DrawCommandKind::MaskBegin)
            kinds.push_back(c.maskMode == MaskInteraction::VisibleInsideMask ? "inside" : "outside");
        else if (c.kind == DrawCommandKind::MaskEnd)
            kinds.push_back("end");
        else
            kinds.push_back(names_[c.batch.texture.get()]);
    }
    // Each begin is matched by an end before an unmasked renderer is drawn, so "plain" is not
    // clipped by the mask before it.
    EXPECT_EQ(kinds, (std::vector<std::string>{"inside", "a", "b", "end", "plain", "outside", "c", "end"}));

    // Without a mask, "inside" shows nothing and "outside" everything.
    engine_.destroyImmediate(m);
    // With the mask gone, a and b vanish from the list altogether, while c is drawn like a plain
    // renderer.
    EXPECT_EQ(drawn(builder_.build(engine_, {})), (std::vector<std::string>{"plain", "c"}));
}

// Two slots: a 100-pixel square on the root and a 50-pixel half-transparent
// square one unit along the arm, both at 100 pixels per unit.
class SkeletonDrawTest : public DrawOrderTest {
protected:
    SkeletonDrawTest() {
        // The context is handed over by pointer and must live through the parse; the parsed data
        // is kept in the fixture and outlives it.
        SpriteContext shapes;
        SkeletonLoadOptions options;
        options.sprites = &shapes;
        auto parsed = SkeletonData::parse(R"({"version": 1,
          "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
          "slots": [
            {"name": "back", "bone": "root", "sprite": {"shape": "rect", "width": 100, "height": 100}},
            {"name": "front", "bone": "arm", "color": "#FFFFFF80", "sprite": {"shape": "rect", "width": 50, "height": 50}}
          ]})",
                                          "two.json", options);
        // EXPECT and not ASSERT, because fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(parsed) << parsed.error;
        data_ = parsed.data;
        // Slots keep the order of the JSON, so index 0 is "back" and 1 is "front". Registering
        // their textures lets drawn() name them like the sprites.
        names_[data_->slots()[0].image->texture().get()] = "skeleton back";
        names_[data_->slots()[1].image->texture().get()] = "skeleton front";
    }
    template <class T>
    T* skeleton(GameObject& o) {
        // Works for the world component and the canvas component alike; both take the same shared
        // skeleton data.
        auto* s = o.addComponent<T>();
        s->setSkeletonData(data_);
        return s;
    }
    // The middle of a batch's quad, in target pixels.
    static Vec2 middle(const TriangleBatch& b) {
        // Starts from the first vertex, so the batch must not be empty. The result is the centre
        // of the bounding box, which does not depend on how the quad is split into triangles.
        Vec2 lo = b.vertices[0].position, hi = lo;
        for (const Vertex& v : b.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
        }
        return (lo + hi) / 2;
    }
    static float width(const TriangleBatch& b) {
        float lo = b.vertices[0].position.x, hi = lo;
        for (const Vertex& v : b.vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        return hi - lo;
    }
    std::shared_ptr<const SkeletonData> data_;
};

TEST_F(SkeletonDrawTest, WorldSkeletonsSortAmongRenderersBySortingLayerAndOrder) {
    add({"default", "Default", 0, 0});
    add({"front", "Front", 0, 0});
    auto& o = engine_.createObject("hand");
    auto* hand = skeleton<SkeletonAnimation>(o);
    hand->sortingOrder = 5;
    // Order 5 in Default puts the skeleton after the sprite with order 0 but before anything on
    // Front. Its slots stay together, back first.
    EXPECT_EQ(drawn(builder_.build(engine_, {})),
              (std::vector<std::string>{"default", "skeleton back", "skeleton front", "front"}));
    hand->sortingLayerName = "GUI";
    EXPECT_EQ(drawn(builder_.build(engine_, {})),
              (std::vector<std::string>{"default", "front", "skeleton back", "skeleton front"}));
    hand->setEnabled(false);
    EXPECT_EQ(drawn(builder_.build(engine_, {})), (std::vector<std::string>{"default", "front"}));
    // No camera: only canvases are drawn.
    hand->setEnabled(true);
    CameraView none;
    none.hasCamera = false;
    // Even the plain sprites disappear, since there is no canvas in this scene.
    EXPECT_EQ(drawn(builder_.build(engine_, none)), std::vector<std::string>{});
}

TEST_F(SkeletonDrawTest, WorldSlotsSitOnTheirBonesInTheirColours) {
    auto& o = engine_.createObject("hand");
    o.transform().setPosition({1, 2, 0});
    auto* hand = skeleton<SkeletonAnimation>(o);
    hand->color = {1, 1, 1, 0.5f};
    CameraView view;
    // The same view is used for building and for the expected points below, so both go through one
    // mapping from world to target.
    DrawList list = builder_.build(engine_, view);
    ASSERT_EQ(list.commands.size(), 2u);
    const TriangleBatch& back = list.commands[0].batch;
    const TriangleBatch& front = list.commands[1].batch;
    // The object stands at (1, 2) and the arm bone is one unit to the right, so the second slot
    // belongs at (2, 2).
    Vec2 at = view.toTarget({1, 2}), along = view.toTarget({2, 2});
    EXPECT_NEAR(middle(back).x, at.x, 0.01f);
    EXPECT_NEAR(middle(back).y, at.y, 0.01f);
    EXPECT_NEAR(middle(front).x, along.x, 0.01f);
    EXPECT_NEAR(middle(front).y, along.y, 0.01f);
    // One world unit is 192 target pixels in the default view.
    EXPECT_NEAR(width(back), 192, 0.01f);
    // 50 pixels at 100 per unit are half a world unit, and half of 192 is 96.
    EXPECT_NEAR(width(front), 96, 0.01f);
    EXPECT_FLOAT_EQ(back.vertices[0].color.a, 0.5f);
    // The slot's own alpha 0x80 is 128 of 255 and is multiplied by the component's 0.5, giving
    // about 0.251. The back slot has no colour of its own and keeps the plain 0.5.
    EXPECT_NEAR(front.vertices[0].color.a, 0.5f * 128 / 255, 1e-4f);
}

TEST_F(SkeletonDrawTest, UiSkeletonsDrawInHierarchyOrderAtTheirPivot) {
    auto& root = engine_.createObject("canvas");
    root.addComponent<Canvas>();
    // Adds a named image as the next child of the canvas, so the order of the calls is the
    // hierarchy order.
    auto image = [&](const char* name) {
        auto& child = engine_.createChild(root, name);
        child.addComponent<RectTransform>();
        auto t = std::make_shared<Texture>(1, 1, Rgba8{255, 255, 255, 255});
        names_[t.get()] = name;
        child.addComponent<Image>()->setSprite(Sprite::whole(t));
    };
    image("under");
    auto& celebration = engine_.createChild(root, "celebration");
    auto* rect = celebration.addComponent<RectTransform>();
    rect->setAnchoredPosition({100, 200});
    auto* ui = skeleton<SkeletonGraphic>(celebration);
    image("over");
    EXPECT_EQ(drawn(builder_.build(engine_, {})),
              (std::vector<std::string>{"under", "skeleton back", "skeleton front", "over"}));

    // The pivot is 100 right of and 200 above the middle of a 1080 x 1920 canvas;
    // a skeleton unit is 100 canvas units.
    DrawList list = builder_.build(engine_, {});
    // One command for each image and one for each slot, so indices 1 and 2 below are the
    // skeleton's back and front.
    ASSERT_EQ(list.commands.size(), 4u);
    // The middle of the canvas is (540, 960). Target y grows downwards, so the pivot lies at 540 +
    // 100 = 640 and 960 - 200 = 760.
    EXPECT_NEAR(middle(list.commands[1].batch).x, 640, 0.01f);
    EXPECT_NEAR(middle(list.commands[1].batch).y, 760, 0.01f);
    EXPECT_NEAR(width(list.commands[1].batch), 100, 0.01f);
    // The arm is one skeleton unit along, which adds 100 to x: 740.
    EXPECT_NEAR(middle(list.commands[2].batch).x, 740, 0.01f);
    EXPECT_NEAR(middle(list.commands[2].batch).y, 760, 0.01f);

    // A canvas group fades it with the rest of the UI; switched off, it is gone.
    celebration.addComponent<CanvasGroup>()->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(builder_.build(engine_, {}).commands[1].batch.vertices[0].color.a, 0.5f);
    ui->setEnabled(false);
    EXPECT_EQ(drawn(builder_.build(engine_, {})), (std::vector<std::string>{"under", "over"}));
}

TEST(StripTest, TiledTextureIsCutAtEachRepeat) {
    Engine engine;
    auto& o = engine.createObject("line");
    auto* line = o.addComponent<LineRenderer>();
    line->setPositions({{0, 0, 0}, {1, 0, 0}});
    line->setWidth(0.25f);
    line->setTextureMode(LineTextureMode::Tile);
    line->material().mainTexture = std::make_shared<Texture>(4, 4);
    // One repeat per line width, shifted by a quarter, as the guide line does.
    line->material().mainTextureScale = {1 / 0.25f, 1};
    line->material().mainTextureOffset = {0.25f, 0};
    LookCache looks;
    RenderContext ctx{looks};
    std::vector<TriangleBatch> out;
    line->appendGeometry(out, ctx);
    // The pieces stay in one batch, since they share a texture.
    ASSERT_EQ(out.size(), 1u);
    // u runs 0.25 .. 4.25: five pieces, six vertices each.
    EXPECT_EQ(out[0].vertices.size(), 30u);
    // Each piece has its u brought back into a single repeat, so no vertex relies on the texture
    // wrapping.
    for (const Vertex& v : out[0].vertices) {
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 1);
    }
    EXPECT_FLOAT_EQ(out[0].vertices[0].position.x, 0);
    // u grows by 4 per world unit from 0.25, so it reaches 1 at (1 - 0.25) / 4 = 0.1875.
    EXPECT_FLOAT_EQ(out[0].vertices[1].position.x, 0.1875f);  // where u reaches 1
}

TEST(LookCacheTest, RegionUpdateMatchesAFullRebuild) {
    auto source = std::make_shared<Texture>(64, 48);
    for (int y = 10; y < 30; ++y)
        for (int x = 12; x < 50; ++x) source->setPixel(x, y, {200, 0, 0, 255});
    LookCache cache;
    auto outline = cache.outline(source, source->bounds(), 5);
    // Forgets the changes made while painting the rectangle, leaving the hole below as the one
    // change since the outline was made.
    source->clearDirty();
    // Erase a hole, as the eraser does, and ask again.
    auto px = source->writePixels({20, 15, 8, 8});
    for (int y = 15; y < 23; ++y)
        for (int x = 20; x < 28; ++x) px[static_cast<std::size_t>(y) * 64 + x] = {};
    auto updated = cache.outline(source, source->bounds(), 5);
    ASSERT_EQ(updated, outline) << "the same picture, updated in place";

    // A new cache holds nothing to update, so its outline is computed from the whole picture and
    // serves as the reference.
    LookCache fresh;
    auto whole = fresh.outline(source, source->bounds(), 5);
    // The outline needs room on both sides: 64 + 2 * 5 = 74 and 48 + 2 * 5 = 58.
    ASSERT_EQ(whole->width(), 74);
    ASSERT_EQ(whole->height(), 58);
    // The whole image is compared and not just the hole, because an edit can also affect outline
    // pixels around it, up to the outline's width away.
    for (int y = 0; y < whole->height(); ++y)
        for (int x = 0; x < whole->width(); ++x) ASSERT_EQ(updated->pixel(x, y), whole->pixel(x, y)) << x << "," << y;
}

TEST(LookCacheTest, OutlineGrowsRoundly) {
    std::vector<std::uint8_t> dot(1, 255);
    auto grown = dilateAlpha(dot, 1, 1, 6);
    // One pixel grown by 6 on each side: 1 + 2 * 6 = 13.
    const int w = 13;
    // Takes offsets from the dot, which sits at (6, 6) in the grown image; offsets beyond 6 would
    // leave the row or the buffer.
    auto at = [&](int dx, int dy) { return grown[static_cast<std::size_t>(6 + dy) * w + 6 + dx]; };
    EXPECT_EQ(at(6, 0), 255);
    EXPECT_EQ(at(0, -6), 255);
    EXPECT_EQ(at(4, 4), 255);  // 5.7 away: inside the circle of 6
    EXPECT_EQ(at(6, 6), 0);    // the square's corner is not
    // About 7.07 away, so outside the circle although each offset alone is within 6.
    EXPECT_EQ(at(5, 5), 0);
}

}  // namespace
