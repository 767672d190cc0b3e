#include "platform/engine/render/texture.h"

#include <gtest/gtest.h>

using engine::IntRect;
using engine::Rgba8;
using engine::Texture;

namespace {

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

TEST(TextureTest, NewTextureIsWhollyDirtyUntilUploaded) {
    Texture t(8, 4, kRed);
    EXPECT_EQ(t.dirtyRegion(), (IntRect{0, 0, 8, 4}));
    EXPECT_EQ(t.pixel(7, 3), kRed);
    t.clearDirty();
    EXPECT_TRUE(t.dirtyRegion().empty());
}

TEST(TextureTest, WritesGrowTheDirtyRegionAndRevision) {
    Texture t(16, 16);
    t.clearDirty();
    auto before = t.revision();
    t.setPixel(2, 3, kBlue);
    t.setPixel(5, 9, kBlue);
    EXPECT_EQ(t.dirtyRegion(), (IntRect{2, 3, 4, 7}));
    EXPECT_EQ(t.revision(), before + 2);
    EXPECT_EQ(t.pixel(5, 9), kBlue);
    // Pixels are stored row by row from the top.
    EXPECT_EQ(t.pixels()[9 * 16 + 5], kBlue);
}

TEST(TextureTest, RegionWritesAreClippedToTheTexture) {
    Texture t(10, 10);
    t.clearDirty();
    auto px = t.writePixels({-5, 7, 8, 20});
    px[9 * 10 + 0] = kRed;
    EXPECT_EQ(t.dirtyRegion(), (IntRect{0, 7, 3, 3}));
    t.clearDirty();
    t.writePixels({20, 20, 5, 5});
    EXPECT_TRUE(t.dirtyRegion().empty());
}

TEST(TextureTest, CopyIsPrivateAndNeedsAFullUpload) {
    Texture a(4, 4, kRed);
    a.clearDirty();
    Texture b(a);
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(b.dirtyRegion(), a.bounds());
    b.setPixel(0, 0, kBlue);
    EXPECT_EQ(a.pixel(0, 0), kRed);
}

TEST(TextureTest, ShrinkingAveragesWithoutDarkeningTransparentEdges) {
    // Left half opaque red, right half transparent black.
    Texture t(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) t.setPixel(x, y, kRed);
    auto half = engine::resampleTexture(t, 1, 1);
    ASSERT_EQ(half->width(), 1);
    Rgba8 p = half->pixel(0, 0);
    EXPECT_EQ(p.r, 255);  // premultiplied averaging keeps the colour pure
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.a, 128, 1);
}

TEST(TextureTest, ResamplingASolidPictureKeepsItSolid) {
    Texture t(7, 5, kBlue);
    for (auto [w, h] : {std::pair{3, 2}, {14, 10}, {7, 5}, {20, 1}}) {
        auto r = engine::resampleTexture(t, w, h);
        ASSERT_EQ(r->width(), w);
        ASSERT_EQ(r->height(), h);
        for (Rgba8 p : r->pixels()) ASSERT_EQ(p, kBlue) << w << "x" << h;
    }
}

}  // namespace
