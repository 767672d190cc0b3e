/*
 * Checks how a sprite turns a pixel rectangle of its texture into a world size, a box around its
 * pivot and texture coordinates.
 */
#include "platform/engine/render/sprite.h"

#include <gtest/gtest.h>

using engine::IntRect;
using engine::Sprite;
using engine::Texture;

namespace {

TEST(SpriteTest, WorldSizeIsPixelsOverPixelsPerUnit) {
    auto tex = std::make_shared<Texture>(256, 128);
    Sprite whole(tex, tex->bounds());
    EXPECT_FLOAT_EQ(whole.size().x, 2.56f);
    EXPECT_FLOAT_EQ(whole.size().y, 1.28f);
    // 64 by 32 pixels at 32 per unit give 2 by 1; the sprite above relies on the default of 100.
    Sprite dense(tex, {0, 0, 64, 32}, {0.5f, 0.5f}, 32);
    EXPECT_FLOAT_EQ(dense.size().x, 2.0f);
    EXPECT_FLOAT_EQ(dense.size().y, 1.0f);
}

TEST(SpriteTest, PivotPlacesTheBoxAroundTheOrigin) {
    auto tex = std::make_shared<Texture>(200, 100);
    auto centred = Sprite::whole(tex);
    // The box starts at minus pivot times size: 0.5 of 2 by 1 gives (-1, -0.5).
    EXPECT_EQ(centred->localBounds(), (engine::Rect{-1, -0.5f, 2, 1}));
    auto corner = Sprite::whole(tex, {0, 0});
    EXPECT_EQ(corner->localBounds(), (engine::Rect{0, 0, 2, 1}));
    auto top = Sprite::whole(tex, {0.5f, 1});
    EXPECT_EQ(top->localBounds(), (engine::Rect{-1, -1, 2, 1}));
}

TEST(SpriteTest, RectIsClippedAndGivesItsTextureCoordinates) {
    auto tex = std::make_shared<Texture>(100, 50);
    // Only 50 by 25 pixels lie inside, and 50/100 and 25/50 give the coordinates.
    Sprite s(tex, {50, 25, 100, 100});
    EXPECT_EQ(s.rect(), (IntRect{50, 25, 50, 25}));
    EXPECT_EQ(s.uvRect(), (engine::Rect{0.5f, 0.5f, 0.5f, 0.5f}));
}

}  // namespace
