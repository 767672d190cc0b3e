#include "platform/engine/render/picture_cache.h"

#include <gtest/gtest.h>

#include "platform/engine/render/sprite_desc.h"

namespace {

using engine::PictureCache;
using engine::Texture;

std::shared_ptr<Texture> picture(int side) { return std::make_shared<Texture>(side, side); }

// 10 × 10 pictures are 400 bytes: the cache below holds two of them.
TEST(PictureCacheTest, KeepsWithinItsBoundLettingTheLeastRecentlyUsedGo) {
    PictureCache cache(900);
    auto a = picture(10), b = picture(10), c = picture(10);
    cache.put("a", a);
    cache.put("b", b);
    EXPECT_EQ(cache.find("a"), a);  // a is now the most recently used
    cache.put("c", c);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(cache.find("a"), a);
    EXPECT_EQ(cache.find("c"), c);
    EXPECT_LE(cache.bytes(), cache.maxBytes());
    // A picture the cache let go lives on with whoever holds it.
    EXPECT_EQ(b->width(), 10);
    // Replacing a key counts its bytes once.
    cache.put("c", picture(10));
    EXPECT_EQ(cache.bytes(), 800u);
    // Larger than the whole bound: not kept, and nothing else is pushed out for it.
    cache.put("huge", picture(100));
    EXPECT_EQ(cache.find("huge"), nullptr);
    EXPECT_EQ(cache.size(), 2u);
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.find("a"), nullptr);
}

// Shapes described alike share one picture, whichever level asks; any field
// that changes the pixels makes another.
TEST(PictureCacheTest, ShapeSpritesShareThePictureOfTheSameDescription) {
    engine::SpriteDesc desc;
    desc.source = engine::SpriteSource::Shape;
    desc.shape.kind = engine::ShapeKind::Polygon;
    desc.shape.points = {{0, 0}, {40, 0}, {20, 30}};
    desc.shape.fill = engine::Color(0.2f, 0.4f, 0.6f, 1);
    auto first = engine::makeSprite(desc), second = engine::makeSprite(desc);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.sprite->texture(), second.sprite->texture());
    // Sprites of their own: a name set on one is not the other's.
    EXPECT_NE(first.sprite, second.sprite);

    auto variants = std::vector<engine::SpriteDesc>(4, desc);
    variants[0].shape.points[2].y = 30.5f;
    variants[1].shape.fill.a = 0.5f;
    variants[2].shape.outline = engine::Color::black();
    variants[2].shape.outlineWidth = 2;
    variants[3] = variants[2];
    variants[3].shape.outlineWidth = 3;
    std::vector<std::shared_ptr<Texture>> seen = {first.sprite->texture()};
    for (const auto& v : variants) {
        auto made = engine::makeSprite(v);
        ASSERT_TRUE(made);
        for (const auto& other : seen) EXPECT_NE(made.sprite->texture(), other);
        seen.push_back(made.sprite->texture());
    }
}

}  // namespace
