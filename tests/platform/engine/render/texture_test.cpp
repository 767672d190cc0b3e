/*
 * Exercises a texture's record of changes since the last upload, its clipping, its copies and its
 * resampling. Tests of single writes first call clearDirty, because a new texture starts out dirty
 * all over and would hide what a write adds. Resampling is held both by properties, such as pure
 * colours at transparent edges, and by digests of exact bytes.
 */
#include "platform/engine/render/texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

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
    // The region is the smallest box around both writes: x from 2 to 5 is 4 wide, y from 3 to 9 is
    // 7 high.
    EXPECT_EQ(t.dirtyRegion(), (IntRect{2, 3, 4, 7}));
    EXPECT_EQ(t.revision(), before + 2);
    EXPECT_EQ(t.pixel(5, 9), kBlue);
    // Pixels are stored row by row from the top.
    EXPECT_EQ(t.pixels()[9 * 16 + 5], kBlue);
}

TEST(TextureTest, RegionWritesAreClippedToTheTexture) {
    Texture t(10, 10);
    t.clearDirty();
    // Clipping turns x from -5 to 3 into 0 to 3, and y from 7 to 27 into 7 to 10. The returned
    // pixels still cover the whole texture, so they are indexed with its full row width.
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
    // The source is clean here, yet the copy counts as never uploaded.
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
    // Four of eight pixels are opaque, so alpha is 127.5 before rounding; a plain average would
    // have halved red too.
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

std::uint64_t digest(const Texture& t) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    // The size goes in first, so the shape counts as well as the pixels. Shifting bytes out low
    // end first makes the result independent of the machine's byte order.
    for (int v : {t.width(), t.height()})
        for (int k = 0; k < 4; ++k) mix(static_cast<std::uint8_t>(v >> (8 * k)));
    for (Rgba8 p : t.pixels()) {
        mix(p.r);
        mix(p.g);
        mix(p.b);
        mix(p.a);
    }
    return h;
}

// Like an emoji glyph: an opaque middle, a ring of every alpha, clear corners,
// colours all over the place (the same every run).
Texture glyphLike() {
    std::mt19937 rng(7);
    std::vector<Rgba8> px(34 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 34; ++x) {
            // Squared distance from the middle: under 10 pixels away is opaque, from 10 up to 14
            // random, beyond that clear. Alpha is drawn only in the ring, so moving its limits
            // shifts the later random values too.
            int d2 = (x - 17) * (x - 17) + (y - 16) * (y - 16);
            std::uint8_t a = d2 < 100 ? 255 : d2 < 196 ? static_cast<std::uint8_t>(rng() % 256) : 0;
            // Braces evaluate their parts left to right, which fixes the order of the random draws
            // and so the digests.
            px[static_cast<std::size_t>(y) * 34 + x] = {static_cast<std::uint8_t>(rng() % 256),
                                                        static_cast<std::uint8_t>(rng() % 256),
                                                        static_cast<std::uint8_t>(rng() % 256), a};
        }
    return Texture(34, 32, std::move(px));
}

// Emoji pictures are resampled from their glyph; level screenshots hold them.
// The digests are those of the resampling as first written: faster code must
// give the same bytes, rounding included.
TEST(TextureTest, ResamplingKeepsItsPixels) {
    const Texture glyph = glyphLike();
    struct Case {
        int width, height;
        std::uint64_t digest;
    };
    for (Case c : {Case{136, 128, 0x323c0922893cd30eull}, Case{17, 16, 0xac75e117f047bd6full},
                   Case{50, 7, 0xe2bbe4472e25c6b7ull}, Case{1, 1, 0xb90f0738110462deull},
                   Case{34, 32, 0xb54e0c21eeb83594ull}, Case{301, 283, 0xaba36cfe9de559feull}})
        EXPECT_EQ(digest(*engine::resampleTexture(glyph, c.width, c.height)), c.digest)
            << c.width << "x" << c.height;
}

}  // namespace
