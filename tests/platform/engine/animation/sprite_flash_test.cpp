/*
 * Checks that a flash borrows the sprite's material for its duration and hands the old look back,
 * whether it runs out, is restarted or is stopped. Each test drives a fresh engine frame by frame
 * from the fixture's outlined sprite.
 */
#include "platform/engine/animation/sprite_flash.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

class SpriteFlashTest : public testing::Test {
protected:
    SpriteFlashTest() {
        engine::GameObject& o = eng.createObject("Picture");
        sprite = o.addComponent<engine::SpriteRenderer>();
        sprite->material().look = engine::MaterialLook::Outline;
        flash = o.addComponent<engine::SpriteFlash>();
        flash->duration = 0.2f;
        eng.tick();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) eng.tick();
    }
    engine::Engine eng;
    engine::SpriteRenderer* sprite = nullptr;
    engine::SpriteFlash* flash = nullptr;
};

TEST_F(SpriteFlashTest, RisesFallsAndGivesBackTheLookItReplaced) {
    flash->Flash();
    EXPECT_EQ(sprite->material().look, engine::MaterialLook::Flash);
    run(6);  // a tenth of a second: the peak
    EXPECT_NEAR(sprite->material().flashAmount, 1, 0.05);
    // Flashing again mid-flash starts over and still restores the first look.
    flash->Flash();
    // The restarted 0.2 s flash needs 12 frames, so 14 see it out.
    run(14);
    EXPECT_FALSE(flash->isFlashing());
    EXPECT_EQ(sprite->material().look, engine::MaterialLook::Outline);
    EXPECT_EQ(sprite->material().flashAmount, 0);
}

TEST_F(SpriteFlashTest, StopRestoresAtOnce) {
    flash->Flash();
    run(3);
    flash->Stop();
    EXPECT_EQ(sprite->material().look, engine::MaterialLook::Outline);
    EXPECT_EQ(sprite->material().flashAmount, 0);
    // Twenty more frames outlast the 12 of a full flash, so a late write from the stopped one
    // would show.
    run(20);
    EXPECT_EQ(sprite->material().look, engine::MaterialLook::Outline);
}

}  // namespace
