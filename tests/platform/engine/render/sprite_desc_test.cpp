#include "platform/engine/render/sprite_desc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/render/media_source.h"

using engine::Color;
using engine::ShapeKind;
using engine::SpriteDesc;
using engine::SpriteSource;
using nlohmann::json;
using testing::HasSubstr;

namespace {

SpriteDesc parseOk(const char* text) {
    std::string error;
    auto d = engine::parseSpriteDesc(json::parse(text), "sprites.json", "sprite", error);
    EXPECT_TRUE(d.has_value()) << error;
    return d.value_or(SpriteDesc{});
}

TEST(SpriteDescTest, ReadsEachSourceWithDefaults) {
    SpriteDesc emoji = parseOk(R"({"emoji": "🍎", "size": 256})");
    EXPECT_EQ(emoji.source, SpriteSource::Emoji);
    EXPECT_EQ(emoji.text, "🍎");
    EXPECT_EQ(emoji.size, 256);
    EXPECT_EQ(emoji.pixelsPerUnit, 100);
    EXPECT_EQ(emoji.pivot, (engine::Vec2{0.5f, 0.5f}));

    SpriteDesc text = parseOk(R"({"text": "A", "color": "#FF000080", "ppu": 50, "pivot": [0, 1]})");
    EXPECT_EQ(text.source, SpriteSource::Text);
    EXPECT_EQ(text.size, engine::kDefaultTextSize);
    EXPECT_EQ(text.color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(text.pixelsPerUnit, 50);
    EXPECT_EQ(text.pivot, (engine::Vec2{0, 1}));

    SpriteDesc box = parseOk(
        R"({"shape": "roundRect", "width": 100, "height": 50, "radius": 8, "fill": [0, 0.5, 1],
            "outline": "#000000", "outlineWidth": 3})");
    EXPECT_EQ(box.source, SpriteSource::Shape);
    EXPECT_EQ(box.shape.kind, ShapeKind::RoundRect);
    EXPECT_EQ(box.shape.fill, Color(0, 0.5f, 1, 1));
    EXPECT_EQ(box.shape.outline, Color(0, 0, 0, 1));
    EXPECT_EQ(box.shape.outlineWidth, 3);

    SpriteDesc png = parseOk(R"({"png": "sprites/foo.png"})");
    EXPECT_EQ(png.source, SpriteSource::Png);
    EXPECT_EQ(png.png, "sprites/foo.png");
}

TEST(SpriteDescTest, CanonicalJsonReadsBackTheSame) {
    for (const char* text : {
             R"({"emoji": "🍎", "size": 64, "pivot": [0.25, 0]})",
             R"({"text": "Hi", "size": 30, "color": [0.1, 0.2, 0.3, 0.4]})",
             R"({"shape": "polygon", "points": [[0, 0], [10, 0], [5, 8]], "outline": "#112233"})",
             R"({"shape": "circle", "radius": 12, "ppu": 64})",
             R"({"png": "a/b.png"})",
         }) {
        SCOPED_TRACE(text);
        SpriteDesc d = parseOk(text);
        std::string error;
        auto again = engine::parseSpriteDesc(engine::spriteDescToJson(d), "", "", error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(*again, d);
    }
}

TEST(SpriteDescTest, BadDescriptionsNameFileAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({})", "sprites.json: sprite: expected one of emoji, text, shape or png"},
        {R"({"emoji": "🍎", "text": "A"})", "sprite: give only one of"},
        {R"([1, 2])", "sprite: expected an object, found an array"},
        {R"({"emoji": "🍎", "size": 0})", "sprite.size: must be from 1 to"},
        {R"({"emoji": "🍎", "size": 12.5})", "sprite.size: expected a whole number"},
        {R"({"emoji": ""})", "sprite.emoji: must not be empty"},
        {R"({"text": "A", "colour": "#fff"})", "sprite.colour: unknown field"},
        {R"({"text": "A", "color": "#ggg000"})", "sprite.color: expected a colour"},
        {R"({"text": "A", "color": [255, 0, 0]})", "sprite.color[0]: colour channels run from 0 to 1"},
        {R"({"shape": "star"})", "sprite.shape: unknown shape \"star\""},
        {R"({"shape": "rect", "width": 10})", "sprite.height: missing"},
        {R"({"shape": "rect", "width": -1, "height": 5})", "sprite.width: must be more than 0"},
        {R"({"shape": "circle", "radius": 5, "width": 10})", "sprite.width: unknown field"},
        {R"({"shape": "roundRect", "width": 10, "height": 10, "radius": 6})", "sprite.radius: corner radius"},
        {R"({"shape": "polygon", "points": [[0, 0], [1, 1]]})", "sprite.points: expected an array of at least 3"},
        {R"({"shape": "polygon", "points": [[0, 0], [1, "a"], [2, 2]]})", "sprite.points[1][1]: expected a number"},
        {R"({"shape": "polygon", "points": [[0, 0], [1, 1], [2, 2]]})", "sprite.points: the points enclose no area"},
        {R"({"shape": "rect", "width": 5, "height": 5, "outlineWidth": 2})", "sprite.outlineWidth: given without"},
        {R"({"png": "../secret.png"})", "sprite.png: must not leave the assets folder"},
        {R"({"png": "/etc/passwd"})", "sprite.png: must be relative"},
        {R"({"png": "a\\b.png"})", "sprite.png: use / between folders"},
        {R"({"png": "a.png", "ppu": 0})", "sprite.ppu: must be more than 0"},
        {R"({"png": "a.png", "pivot": [0.5]})", "sprite.pivot: expected [x, y]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        auto d = engine::parseSpriteDesc(json::parse(c.json), "sprites.json", "sprite", error);
        EXPECT_FALSE(d.has_value());
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_THAT(error, testing::StartsWith("sprites.json: "));
    }
}

TEST(SpriteDescTest, ShapesAreDrawnWithoutAMediaSource) {
    SpriteDesc d = parseOk(R"({"shape": "ellipse", "width": 200, "height": 50, "ppu": 50, "pivot": [0, 0]})");
    engine::NullMediaSource none;
    auto made = engine::makeSprite(d, {&none, "assets"});
    ASSERT_TRUE(made) << made.error;
    EXPECT_EQ(made.sprite->size(), (engine::Vec2{4, 1}));
    EXPECT_EQ(made.sprite->pivot(), (engine::Vec2{0, 0}));
    EXPECT_EQ(made.sprite->texture()->width(), 200);
}

TEST(SpriteDescTest, GlyphsWithoutAMediaModuleFailClearly) {
    engine::NullMediaSource none;
    for (const char* text : {R"({"emoji": "🍎"})", R"({"text": "A"})", R"({"png": "a.png"})"}) {
        auto made = engine::makeSprite(parseOk(text), {&none, "assets"});
        EXPECT_FALSE(made);
        EXPECT_THAT(made.error, HasSubstr("no media source is installed"));
    }
}

}  // namespace
