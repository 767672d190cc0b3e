/*
 * Draws textured quads through the drawer into a memory surface, then checks the result by reading
 * pixels and the drawer's counters back. Both tests go through drawWhole, which builds a fresh
 * draw list per frame, and compare the counters from before and after a change to the texture. The
 * surface, the SDL renderer and the drawer are built in that order, since the later ones work on
 * the earlier, and they are taken down in reverse.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/texture.h"

using engine::Rgba8;
using engine::Texture;

namespace {

// The drawer on SDL's software renderer over a surface: no display needed.
class SdlRendererTest : public testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface_) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_TRUE(renderer_) << SDL_GetError();
        drawer_ = std::make_unique<sdl::SdlRenderer>(renderer_);
    }
    void TearDown() override {
        // SDL destroys a renderer's textures along with it, so the drawer goes first, while its
        // renderer still exists. The null checks below matter because gtest runs TearDown even
        // after a failed assertion in SetUp.
        drawer_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // One frame with `texture` drawn over the whole target, one to one.
    void drawWhole(const std::shared_ptr<Texture>& texture) {
        // With a null texture the command list stays empty, but the frame is still drawn, which is
        // what lets the drawer notice that a texture is gone.
        engine::DrawList list{kSide, kSide, engine::Color::black(), {}};
        if (texture) {
            engine::DrawCommand c;
            c.batch.texture = texture;
            engine::appendQuad(c.batch, engine::Affine2{}, {0, 0, float(kSide), float(kSide)}, {0, 0, 1, 1},
                               engine::Color::white());
            list.commands.push_back(c);
        }
        drawer_->draw(list);
    }
    Rgba8 pixel(int x, int y) {
        Rgba8 p;
        SDL_Rect r{x, y, 1, 1};
        // The last argument is the row pitch: one RGBA pixel is four bytes, which fill the Rgba8
        // exactly.
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, &p, 4), 0) << SDL_GetError();
        return p;
    }

    static constexpr int kSide = 200;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> drawer_;
};

TEST_F(SdlRendererTest, ChangedTextureRegionIsUploadedAlone) {
    auto texture = std::make_shared<Texture>(kSide, kSide, Rgba8{255, 0, 0, 255});
    drawWhole(texture);
    EXPECT_EQ(pixel(100, 100), (Rgba8{255, 0, 0, 255}));
    // The counters keep running from frame to frame, so the checks below use differences.
    auto before = drawer_->stats();

    // Paint a 20 × 20 blue patch in the middle of the texture.
    auto px = texture->writePixels({90, 90, 20, 20});
    // The pointer is indexed from the start of the whole texture, not of the patch: the first
    // pixel painted is 90 * 200 + 90 = 18090.
    for (int y = 90; y < 110; ++y)
        for (int x = 90; x < 110; ++x) px[static_cast<std::size_t>(y) * kSide + x] = {0, 0, 255, 255};
    drawWhole(texture);
    auto after = drawer_->stats();

    EXPECT_EQ(after.partialUploads - before.partialUploads, 1u);
    // 20 × 20 is 400 pixels; sending the whole texture again would have added 40000.
    EXPECT_EQ(after.uploadedPixels - before.uploadedPixels, 400u);
    EXPECT_TRUE(texture->dirtyRegion().empty());
    EXPECT_EQ(pixel(100, 100), (Rgba8{0, 0, 255, 255}));
    // Column 70 lies left of the patch, so it shows that the partial upload left the older pixels
    // in place.
    EXPECT_EQ(pixel(70, 100), (Rgba8{255, 0, 0, 255}));

    // Unchanged: nothing is uploaded again.
    drawWhole(texture);
    EXPECT_EQ(drawer_->stats().uploadedPixels, after.uploadedPixels);
}

TEST_F(SdlRendererTest, GoneTexturesAreReleased) {
    auto texture = std::make_shared<Texture>(10, 10, Rgba8{255, 255, 255, 255});
    drawWhole(texture);
    std::size_t withSprite = drawer_->textureCount();
    EXPECT_GE(withSprite, 1u);
    // The draw list of the last frame is gone too, so this drops the last reference the test
    // holds.
    texture.reset();
    drawWhole(nullptr);
    EXPECT_EQ(drawer_->textureCount(), withSprite - 1);
}

}  // namespace
