// The erasable sprite driven frame by frame: finding the tool, the brush under
// it, the measure on release, presses that begin on the UI, the vanish, the
// sound and the kept on-screen size.

#include "puzzles/draw_move_erase/erase2d.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "platform/engine/render/sprite_mask.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

constexpr engine::Vec3 kPictureAt{0, 1, 0};

class Erase2DTest : public PuzzleTest {
protected:
    Erase2DTest() {
        // A 2 × 1 unit picture of 200 × 100 pixels: one pixel per hundredth of a unit.
        engine::GameObject& o = object("Picture", kPictureAt);
        o.setActive(false);
        source = picture(200, 100);
        o.addComponent<engine::SpriteRenderer>()->setSprite(source);
        o.addComponent<engine::BoxCollider2D>()->setSize({2, 1});
        eraser = o.addComponent<Erase2D>();
        eraser->erSize = 10;
        o.setActive(true);
        eraserTool = tool("Eraser", {0, -3, 0}, LevelType::Erase);
        engine.tick();
    }

    // Puts the tool where the finger's tool would be, and the finger there too.
    void carryTo(std::int64_t frame, engine::Vec3 at) {
        runTo(frame);
        eraserTool->transform().setPosition(at);
        moveTo(frame, at);
    }
    // The pixel at column x, row y from the bottom of the eraser's copy.
    engine::Rgba8 pixel(int x, int y) const {
        const auto& t = eraser->canvas().texture();
        return t->pixel(x, t->height() - 1 - y);
    }
    std::int64_t erased() const { return eraser->canvas().erasedPixels(); }

    std::shared_ptr<engine::Sprite> source;
    Erase2D* eraser = nullptr;
    ItemDrag* eraserTool = nullptr;
};

TEST_F(Erase2DTest, TheToolIsFoundOnTheFirstHeldFrameAndTheBrushStartsOnTheNext) {
    const std::int64_t press = engine.frameCount() + 1;
    eraserTool->transform().setPosition({-0.5f, 1, 0});
    downAt(press, {-0.5f, 1, 0});
    runTo(press + 1);
    EXPECT_EQ(eraser->itemDrag.get(), eraserTool);
    EXPECT_EQ(erased(), 0);

    // While the tool's own collider is on, the probe sees the tool, not the picture.
    runTo(press + 2);
    EXPECT_EQ(erased(), 0);
    eraserTool->collider->setEnabled(false);
    runTo(press + 3);
    EXPECT_GT(erased(), 0);
    EXPECT_EQ(pixel(50, 50).a, 0);

    // A 100-pixel move in one frame clears the whole way between, not two discs.
    carryTo(press + 3, {0.5f, 1, 0});
    runTo(press + 4);
    for (int x = 50; x <= 150; x += 10) EXPECT_EQ(pixel(x, 50).a, 0) << x;
    EXPECT_EQ(pixel(100, 62).a, 255);

    EXPECT_EQ(eraser->count, 0);  // measured only when the finger lifts
    upAt(press + 4, {0.5f, 1, 0});
    runTo(press + 5);
    EXPECT_FLOAT_EQ(eraser->count, static_cast<float>(erased()) / (200 * 100));
    EXPECT_EQ(eraser->itemDrag.get(), nullptr);
    // The shared picture itself is never written.
    for (const engine::Rgba8& p : source->texture()->pixels()) ASSERT_EQ(p.a, 255);
}

class Erase2DUiTest : public Erase2DTest, public testing::WithParamInterface<bool> {};

TEST_P(Erase2DUiTest, APressThatStartsOnTheUiNeverErases) {
    const bool onUi = GetParam();
    // The button covers the picture's left part, where the press begins.
    if (onUi) uiButtonAt({-0.6f, 1, 0});
    const std::int64_t press = engine.frameCount() + 1;
    eraserTool->transform().setPosition({-0.6f, 1, 0});
    downAt(press, {-0.6f, 1, 0});
    runTo(press + 1);
    eraserTool->collider->setEnabled(false);
    // The finger then moves onto the picture, away from the button.
    for (int i = 1; i <= 6; ++i) carryTo(press + i, {-0.6f + 0.25f * i, 1, 0});
    upAt(press + 7, {0.9f, 1, 0});
    runTo(press + 9);
    if (onUi) {
        EXPECT_EQ(erased(), 0);
        EXPECT_EQ(eraser->count, 0);
    } else {
        EXPECT_GT(erased(), 0);
        EXPECT_GT(eraser->count, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(PressOnUiOrNot, Erase2DUiTest, testing::Bool());

TEST_F(Erase2DTest, AfterClearAllTheNextCheckMeasuresOne) {
    eraser->Check();
    EXPECT_EQ(eraser->count, 0);
    eraser->ClearAll();
    eraser->Check();
    EXPECT_EQ(eraser->count, 1);
    auto* shown = eraser->gameObject().getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(shown->sprite()->texture(), eraser->m_Texture);
    EXPECT_EQ(eraser->m_Texture->width(), 1);
    EXPECT_EQ(eraser->m_Texture->pixel(0, 0), (engine::Rgba8{0, 0, 0, 0}));
}

TEST_F(Erase2DTest, AutoScaleKeepsThePictureAndColliderSizeOnScreen) {
    // A picture made at 200 pixels per unit: 1 × 0.5 units before the copy.
    engine::GameObject& o = object("Scaled", {0, -1, 0});
    o.setActive(false);
    auto* shown = o.addComponent<engine::SpriteRenderer>();
    shown->setSprite(engine::Sprite::whole(std::make_shared<engine::Texture>(200, 100, engine::Rgba8{1, 2, 3, 255}),
                                           {0.5f, 0.5f}, 200));
    auto* box = o.addComponent<engine::BoxCollider2D>();
    box->setSize({1, 0.5f});
    auto* scaled = o.addComponent<Erase2D>();
    scaled->autoScale = true;
    o.setActive(true);
    EXPECT_EQ(shown->sprite()->pixelsPerUnit(), 100);
    const engine::Rect r = shown->worldBounds();
    EXPECT_NEAR(r.width, 1, 1e-5);
    EXPECT_NEAR(r.height, 0.5, 1e-5);
    EXPECT_NEAR(box->bounds().size.x, 1, 1e-5);
    EXPECT_NEAR(box->bounds().size.y, 0.5, 1e-5);
}

class Erase2DSoundTest : public Erase2DTest, public testing::WithParamInterface<bool> {};

TEST_P(Erase2DSoundTest, WithSoundMutedNeitherPlayNorStopIsIssued) {
    const bool muted = GetParam();
    engine::AudioSource* loop = sharedLoopSound();
    if (muted) SoundManager::Instance()->SetIsMuteSound(true);
    eraser->source.reset(loop);

    const std::int64_t press = engine.frameCount() + 1;
    eraserTool->transform().setPosition({-0.9f, 1, 0});
    downAt(press, {-0.9f, 1, 0});
    runTo(press + 1);
    eraserTool->collider->setEnabled(false);
    for (int i = 1; i <= 8; ++i) carryTo(press + i, {-0.9f + 0.2f * i, 1, 0});
    upAt(press + 9, {0.7f, 1, 0});
    runTo(press + 40);

    int plays = 0, stops = 0;
    for (auto& e : events("audio", "object", "Eraser Sound")) {
        if (e["action"] == "play") ++plays;
        if (e["action"] == "stop") ++stops;
    }
    if (muted) {
        EXPECT_EQ(plays, 0);
        EXPECT_EQ(stops, 0);
    } else {
        EXPECT_GE(plays, 1);
        EXPECT_GE(stops, 1);
        EXPECT_FALSE(loop->isPlaying());  // stopped 0.2 s after the lift
    }
}

INSTANTIATE_TEST_SUITE_P(MutedOrNot, Erase2DSoundTest, testing::Bool());

// A mask picture with a renderer beside it: both show the one erased copy,
// the vanish included, and a look given to the eraser lands on that renderer.
TEST_F(Erase2DTest, AMaskPictureShowsItsErasedCopyOnTheRendererBesideIt) {
    engine::GameObject& o = object("Layer", {0, -1, 0});
    o.setActive(false);
    auto* mask = o.addComponent<engine::SpriteMask>();
    mask->setSprite(picture(100, 100));
    auto* shown = o.addComponent<engine::SpriteRenderer>();
    o.addComponent<engine::BoxCollider2D>()->setSize({1, 1});
    auto* layer = o.addComponent<Erase2D>();
    layer->isMask = true;
    o.setActive(true);
    ASSERT_TRUE(mask->sprite());
    EXPECT_EQ(mask->sprite()->texture(), layer->m_Texture);
    EXPECT_EQ(shown->sprite(), mask->sprite());
    engine::Material outline;
    outline.look = engine::MaterialLook::Outline;
    layer->SetMaterial(outline);
    EXPECT_EQ(shown->material().look, engine::MaterialLook::Outline);
    layer->ClearAll();
    EXPECT_EQ(shown->sprite(), mask->sprite());
    EXPECT_EQ(shown->sprite()->texture()->width(), 1);
}

}  // namespace
}  // namespace puzzles_test
