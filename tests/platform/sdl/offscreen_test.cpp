#include "platform/sdl/sdl_offscreen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets/assets.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/builtin/engine_components.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/core/log.h"
#include "platform/engine/draw_list/render_system.h"
#include "platform/engine/render/shape_raster.h"
#include "platform/engine/render/sprite_mask.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_text.h"
#include "platform/media/sdl_media_source.h"

using namespace engine;

namespace {

constexpr Rgba8 kBackground{25, 51, 76, 255};

std::shared_ptr<Sprite> shapeSprite(ShapeKind kind, float w, float h, Color fill) {
    ShapeDesc d;
    d.kind = kind;
    d.width = w;
    d.height = h;
    d.radius = w / 2;
    d.fill = fill;
    return Sprite::whole(rasteriseShape(d));
}

bool near(Rgba8 a, Rgba8 b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult pixelIs(const Texture& t, int x, int y, Rgba8 want) {
    Rgba8 got = t.pixel(x, y);
    if (near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g)
                                         << "," << int(got.b) << " not " << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b);
}

// A camera showing 100 pixels per world unit: world (0, 0) is pixel (540, 960),
// and a world point (x, y) is pixel (540 + 100 x, 960 - 100 y).
class OffscreenScene : public ::testing::Test {
protected:
    void SetUp() override {
        setConsoleLogging(false);
        engine_.setService<MediaSource>(media_);
        auto& cam = engine_.createObject("Main Camera");
        cam.setTag(Camera::kMainTag);
        cam.transform().setPosition({0, 0, -10});
        auto* c = cam.addComponent<Camera>();
        c->setOrthographicSize(9.6f);
        c->setBackgroundColor({25 / 255.0f, 51 / 255.0f, 76 / 255.0f, 1});
        offscreen_ = std::make_shared<sdl::OffscreenRenderer>();
        ASSERT_TRUE(offscreen_->ok()) << offscreen_->error();
        RenderSystem::install(engine_).setBackend(offscreen_);
        dir_ = std::filesystem::temp_directory_path() / ("offscreen_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    SpriteRenderer* sprite(const char* name, std::shared_ptr<Sprite> s, Vec2 at) {
        auto& o = engine_.createObject(name);
        o.transform().setPosition({at.x, at.y, 0});
        auto* r = o.addComponent<SpriteRenderer>();
        r->setSprite(std::move(s));
        return r;
    }
    SpriteMask* mask(Vec2 at, float radiusPx) {
        auto& o = engine_.createObject("mask");
        o.transform().setPosition({at.x, at.y, 0});
        auto* m = o.addComponent<SpriteMask>();
        m->setSprite(shapeSprite(ShapeKind::Circle, radiusPx * 2, radiusPx * 2, Color::white()));
        return m;
    }
    // Draws one frame and reads it back from the PNG it writes.
    Texture frameAsPng() {
        engine_.tick();
        auto file = dir_ / "frame.png";
        std::string error = offscreen_->writeScreenshot(file, media_.get());
        EXPECT_EQ(error, "");
        auto loaded = media_->loadPng(file);
        EXPECT_TRUE(loaded) << loaded.error;
        return loaded ? *loaded.image : Texture(1, 1);
    }

    std::shared_ptr<media::SdlMediaSource> media_ = std::make_shared<media::SdlMediaSource>();
    Engine engine_;
    std::shared_ptr<sdl::OffscreenRenderer> offscreen_;
    std::filesystem::path dir_;
};

TEST_F(OffscreenScene, DrawsShapesEmojiLineTextAndMasks) {
    // A red square, 2 units wide, around pixel (240, 460).
    sprite("square", shapeSprite(ShapeKind::Rect, 200, 200, {1, 0, 0, 1}), {-3, 5});
    // An emoji around pixel (840, 460).
    auto apple = media_->renderEmoji("\xF0\x9F\x8D\x8E", 128);
    ASSERT_TRUE(apple) << apple.error;
    sprite("apple", Sprite::whole(apple.image), {3, 5});
    // A white square with a red outline 10 pixels wide, around pixel (540, 460).
    auto* outlined = sprite("outlined", shapeSprite(ShapeKind::Rect, 100, 100, Color::white()), {0, 5});
    outlined->material().look = MaterialLook::Outline;
    outlined->material().outlineColor = {1, 0, 0, 1};
    outlined->material().outlineWidth = 10;
    // A green line along y = 0, 20 pixels wide, from pixel x 140 to 940.
    auto& lineObject = engine_.createObject("line");
    auto* line = lineObject.addComponent<LineRenderer>();
    line->setPositions({{-4, 0, 0}, {4, 0, 0}});
    line->setWidth(0.2f);
    line->setStartColor({0, 1, 0, 1});
    line->setEndColor({0, 1, 0, 1});
    // A blue square seen only inside a circle (radius 100 px) around pixel (290, 1460),
    // a yellow one seen only outside a circle around pixel (790, 1460).
    auto* inside = sprite("inside", shapeSprite(ShapeKind::Rect, 300, 300, {0, 0, 1, 1}), {-2.5f, -5});
    inside->setMaskInteraction(MaskInteraction::VisibleInsideMask);
    mask({-2.5f, -5}, 100);
    auto* outside = sprite("outside", shapeSprite(ShapeKind::Rect, 300, 300, {1, 1, 0, 1}), {2.5f, -5});
    outside->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
    mask({2.5f, -5}, 100);
    // White text in a 600 × 200 box around pixel (540, 260).
    auto& canvasObject = engine_.createObject("canvas");
    canvasObject.addComponent<Canvas>();
    auto& label = engine_.createChild(canvasObject, "label");
    auto* rt = label.addComponent<RectTransform>();
    rt->setSizeDelta({600, 200});
    rt->setAnchoredPosition({0, 700});
    auto* text = label.addComponent<Text>();
    text->setText("Hello <color=red>red</color>");
    text->setFontSize(80);
    text->setAlignment(TextAnchor::MiddleCenter);

    Texture shot = frameAsPng();
    ASSERT_EQ(shot.width(), 1080);
    ASSERT_EQ(shot.height(), 1920);

    EXPECT_TRUE(pixelIs(shot, 240, 460, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelIs(shot, 240 + 130, 460, kBackground));
    EXPECT_TRUE(pixelIs(shot, 10, 10, kBackground));

    EXPECT_FALSE(near(shot.pixel(840, 460), kBackground, 30)) << "the emoji is drawn";
    EXPECT_TRUE(pixelIs(shot, 840 + 90, 460, kBackground));

    EXPECT_TRUE(pixelIs(shot, 540, 460, {255, 255, 255, 255}));
    EXPECT_TRUE(pixelIs(shot, 595, 460, {255, 0, 0, 255})) << "the outline";
    EXPECT_TRUE(pixelIs(shot, 620, 460, kBackground));

    EXPECT_TRUE(pixelIs(shot, 540, 960, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(shot, 150, 960, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(shot, 540, 960 + 25, kBackground));
    EXPECT_TRUE(pixelIs(shot, 960, 960, kBackground));

    EXPECT_TRUE(pixelIs(shot, 290, 1460, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelIs(shot, 290 + 120, 1460 + 120, kBackground)) << "masked out";
    EXPECT_TRUE(pixelIs(shot, 790, 1460, kBackground)) << "masked out";
    EXPECT_TRUE(pixelIs(shot, 790 + 120, 1460 - 120, {255, 255, 0, 255}));

    int white = 0, red = 0;
    for (int y = 160; y < 360; ++y)
        for (int x = 240; x < 840; ++x) {
            Rgba8 p = shot.pixel(x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200;
            red += p.r > 200 && p.g < 60 && p.b < 60;
        }
    EXPECT_GT(white, 300);
    EXPECT_GT(red, 150) << "the colour tag is drawn as colour";
}

// The skeleton has a red square (100 px) on its root, a yellow one (40 px) drawn
// over it, a green one (60 px) one unit along an arm turned straight up from
// two units right of the root, and an emoji two units left of the root.
// A circle off the pixel grid in one direction (as the loading screen's glow
// is, at 64% of the height) is still its own mirror image in the other: the
// right and bottom edges keep the anti-aliasing the left and top edges have.
TEST_F(OffscreenScene, CircleHasEqualCoverageOnOppositeEdges) {
    auto& canvasObject = engine_.createObject("canvas");
    canvasObject.addComponent<Canvas>();
    ShapeDesc circle;
    circle.kind = ShapeKind::Circle;
    circle.radius = 100;
    circle.fill = Color::white();
    auto picture = Sprite::whole(rasteriseShape(circle));
    auto place = [&](const char* name, Vec2 anchored) {
        auto& o = engine_.createChild(canvasObject, name);
        auto* rt = o.addComponent<RectTransform>();
        rt->setSizeDelta({200, 200});
        rt->setAnchoredPosition(anchored);
        o.addComponent<Image>()->setSprite(picture);
    };
    place("across", {0, -300.3f});  // centre at pixel (540, 1260.3), y down
    place("upright", {0.3f, 400});  // centre at pixel (540.3, 560)

    Texture shot = frameAsPng();
    auto coverage = [&](int x, int y) { return (shot.pixel(x, y).r - kBackground.r) / double(255 - kBackground.r); };
    int partial = 0;
    for (int y = 1150; y <= 1370; ++y)
        for (int x = 430; x < 540; ++x) {
            partial += coverage(x, y) > 0.02 && coverage(x, y) < 0.98;
            ASSERT_NEAR(coverage(x, y), coverage(1079 - x, y), 0.01) << "pixel (" << x << ", " << y << ") and its mirror";
        }
    for (int y = 450; y < 560; ++y)
        for (int x = 430; x <= 650; ++x) {
            partial += coverage(x, y) > 0.02 && coverage(x, y) < 0.98;
            ASSERT_NEAR(coverage(x, y), coverage(x, 1119 - y), 0.01) << "pixel (" << x << ", " << y << ") and its mirror";
        }
    EXPECT_GT(partial, 200) << "the edges are anti-aliased";
}

// Pictures are filtered and blended with premultiplied alpha: a sprite's edge
// over a known ground is a mix of the two colours, never darker than both.
TEST(Offscreen, SpriteEdgesMixWithTheGround) {
    const Rgba8 star{253, 216, 53, 255}, pink{253, 235, 241, 255};
    const Color ground{253 / 255.0f, 235 / 255.0f, 241 / 255.0f, 1};
    struct Case {
        const char* name;
        std::vector<Rgba8> texels;  // one row
        float drawnWidth;           // pixels the row is drawn across
        Rgba8 want;                 // the first pixel
    };
    const Case cases[] = {
        // Drawn one to one: a half-covered edge pixel is half star, half pink.
        {"half-covered texel", {{253, 216, 53, 128}, star}, 2, {253, 225, 146, 255}},
        // Shrunk to half: the texel beside the edge is clear (black, alpha 0)
        // and must not darken the mix.
        {"edge between texels", {star, {0, 0, 0, 0}}, 1, {253, 226, 147, 255}},
        {"clear beside half-covered", {{253, 216, 53, 128}, {0, 0, 0, 0}}, 1, {253, 230, 194, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = std::make_shared<Texture>(static_cast<int>(c.texels.size()), 1, c.texels);
        TriangleBatch b{texture, {}};
        appendQuad(b, Affine2{}, {0, 0, c.drawnWidth, 1}, {0, 0, 1, 1}, Color::white());
        sdl::OffscreenRenderer offscreen(8, 1);
        ASSERT_TRUE(offscreen.ok()) << offscreen.error();
        DrawList list{8, 1, ground, {}};
        DrawCommand command;
        command.batch = b;
        list.commands.push_back(command);
        offscreen.draw(list);
        Texture shot = offscreen.capture();
        EXPECT_TRUE(near(shot.pixel(0, 0), c.want, 3)) << int(shot.pixel(0, 0).r) << "," << int(shot.pixel(0, 0).g)
                                                        << "," << int(shot.pixel(0, 0).b);
        EXPECT_EQ(shot.pixel(7, 0), pink);
    }
}

// The level's star over its pink ground: every edge pixel lies between the two
// colours (the grey fringe was darker than both).
TEST_F(OffscreenScene, EmojiEdgeHasNoDarkFringe) {
    auto* cam = Camera::main(engine_);
    ASSERT_TRUE(cam);
    cam->setBackgroundColor({253 / 255.0f, 235 / 255.0f, 241 / 255.0f, 1});
    auto star = media_->renderEmoji("\xE2\xAD\x90", 300);
    ASSERT_TRUE(star) << star.error;
    sprite("star", Sprite::whole(star.image), {0, 0});
    sprite("small star", Sprite::whole(star.image), {0, 5})->transform().setLocalScale({0.5f, 0.5f, 1});
    Texture shot = frameAsPng();
    int edge = 0;
    for (int y = 300; y < 1120; ++y)
        for (int x = 380; x < 700; ++x) {
            Rgba8 p = shot.pixel(x, y);
            if (p.g > 230) continue;  // the ground
            ++edge;
            // Both colours have a red of 244 or more, the star's green is 180 or more.
            ASSERT_GE(p.r, 240) << "pixel (" << x << ", " << y << ") is " << int(p.r) << "," << int(p.g) << ","
                                << int(p.b);
            ASSERT_GE(p.g, 175) << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_GT(edge, 1000);
}

TEST_F(OffscreenScene, SkeletonsFromAFileDrawTheirSlotSprites) {
    const auto root = dir_ / "assets";
    auto write = [&](const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("catalogue.json", "{}");
    write("skeletons/flag.json", R"({"version": 1,
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 2, "rotation": 90},
                {"name": "badge", "parent": "root", "x": -2}],
      "slots": [
        {"name": "body", "bone": "root", "sprite": {"shape": "rect", "width": 100, "height": 100, "fill": "#FF0000"}},
        {"name": "cover", "bone": "root", "sprite": {"shape": "rect", "width": 40, "height": 40, "fill": "#FFFF00"}},
        {"name": "tip", "bone": "arm", "x": 1, "sprite": {"shape": "rect", "width": 60, "height": 60, "fill": "#00FF00"}},
        {"name": "badge", "bone": "badge", "sprite": {"emoji": "\u2B50", "size": 64}}
      ]})");
    write("scenes/flags.json", R"({"objects": [
      {"name": "Flag", "transform": {"position": [-2, 3]},
       "components": [{"type": "SkeletonAnimation", "skeleton": "skeletons/flag.json", "sortingLayer": "Front"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Celebration", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -600]},
          {"type": "SkeletonGraphic", "skeleton": "skeletons/flag.json"}]}
      ]}
    ]})");
    ComponentRegistry registry;
    registerEngineComponents(registry, {media_, {}});
    std::shared_ptr<Assets> assets;
    {
        auto opened = Assets::open(engine_, root, {}, registry);
        ASSERT_TRUE(opened.value) << opened.error;
        assets = opened.value;
    }
    AssetHandle load = assets->loadPathAsync("scenes/flags.json", ObjectTemplate::kSceneKind);
    engine_.tick();
    auto scene = load.as<ObjectTemplate>();
    ASSERT_TRUE(scene) << load.error();
    scene->instantiateAll(engine_);

    Texture shot = frameAsPng();
    // World: the root at (-2, 3) is pixel (340, 660).
    EXPECT_TRUE(pixelIs(shot, 340, 660, {255, 255, 0, 255})) << "the later slot is drawn on top";
    EXPECT_TRUE(pixelIs(shot, 340 + 35, 660, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelIs(shot, 340 + 60, 660, kBackground));
    EXPECT_TRUE(pixelIs(shot, 540, 560, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(shot, 540, 560 - 40, kBackground));
    EXPECT_FALSE(near(shot.pixel(140, 660), kBackground, 30)) << "the emoji is drawn";
    // UI: the pivot is 600 canvas units below the middle, pixel (540, 1560);
    // a skeleton unit is 100 canvas units.
    EXPECT_TRUE(pixelIs(shot, 540, 1560, {255, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(shot, 540 + 35, 1560, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelIs(shot, 740, 1460, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(shot, 740 + 40, 1460, kBackground));
    assets.reset();
}

TEST(Offscreen, WorksWithoutVideo) {
    sdl::OffscreenRenderer offscreen(64, 32);
    ASSERT_TRUE(offscreen.ok()) << offscreen.error();
    DrawList list{64, 32, {1, 0, 0, 1}, {}};
    offscreen.draw(list);
    Texture shot = offscreen.capture();
    EXPECT_EQ(shot.pixel(63, 31), (Rgba8{255, 0, 0, 255}));
}

}  // namespace
