#include "platform/engine/render/sprite_desc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/render/media_source.h"
#include "platform/engine/render/picture_cache.h"

using engine::Color;
using engine::ShapeKind;
using engine::SpriteDesc;
using engine::SpriteSource;
using nlohmann::json;
using testing::HasSubstr;

namespace {

// A polygon of `points` corners around a circle of `radius` pixels.
std::string polygonJson(int points, double radius) {
    // The circle is moved by its radius so that no coordinate is negative. A radius of 1024 then
    // fills a picture of 2048 x 2048.
    std::string out = R"({"shape": "polygon", "points": [)";
    for (int i = 0; i < points; ++i) {
        double a = 6.283185307179586 * i / points;
        out += (i ? ", [" : "[") + std::to_string(radius + radius * std::cos(a)) + ", " +
               std::to_string(radius + radius * std::sin(a)) + "]";
    }
    return out + "]}";
}

// A text of `lines` lines of "A" at `size` pixels.
std::string tallTextJson(int lines, int size) {
    std::string text = "A";
    // Writes a backslash and an n, which the JSON parser turns into a line break. A raw line break
    // inside a JSON string would not parse.
    for (int i = 1; i < lines; ++i) text += "\\nA";
    return R"({"text": ")" + text + R"(", "size": )" + std::to_string(size) + "}";
}

// A failed parse is reported but does not end the test. The caller then gets a default
// description, so it never reads an empty optional.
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

    // An eight-digit colour ends in alpha, so 80 is 128 / 255. The size is left out here to show
    // the default for text.
    SpriteDesc text = parseOk(R"({"text": "A", "color": "#FF000080", "ppu": 50, "pivot": [0, 1]})");
    EXPECT_EQ(text.source, SpriteSource::Text);
    EXPECT_EQ(text.size, engine::kDefaultTextSize);
    EXPECT_EQ(text.color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(text.pixelsPerUnit, 50);
    EXPECT_EQ(text.pivot, (engine::Vec2{0, 1}));

    // A colour array of three numbers gets an alpha of 1.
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
        // Compares whole descriptions, so a field that the JSON leaves out must come back with the
        // same default.
        EXPECT_EQ(*again, d);
    }
}

TEST(SpriteDescTest, BadDescriptionsNameFileAndField) {
    // The JSON is a std::string because some cases are generated. The message is only a part of
    // the expected error.
    struct Case {
        std::string json;
        const char* message;
    };
    // The last cases pass the limits on single fields and fail on the work they would cause. 256
    // points times 2048 * 2048 pixels is 1073741824, four times the limit. 20000 lines at size
    // 1024 come to 20000 * 1024 * 1024 = 20971520000 pixels. All are refused while parsing, before
    // anything is drawn.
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
        // Within every size limit, but minutes of drawing.
        {polygonJson(1000000, 20), "sprite.points: at most 256 points, found 1000000"},
        {polygonJson(256, 1024),
         "sprite.points: 256 points on a 2048x2048 picture are too many to draw (points times pixels "
         "must be at most 268435456)"},
        {tallTextJson(20000, 1024),
         "sprite.text: 20000 lines of up to 1 characters at size 1024 would make a picture of about "
         "20971520000 pixels (at most 16777216)"},
    };
    for (const auto& c : cases) {
        // One case holds a million points, so the trace shows just the start of its JSON.
        SCOPED_TRACE(c.json.substr(0, 200));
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
    // Size in units is pixels divided by pixels per unit: 200 / 50 = 4 and 50 / 50 = 1.
    EXPECT_EQ(made.sprite->size(), (engine::Vec2{4, 1}));
    EXPECT_EQ(made.sprite->pivot(), (engine::Vec2{0, 0}));
    EXPECT_EQ(made.sprite->texture()->width(), 200);
}

TEST(SpriteDescTest, GlyphsWithoutAMediaModuleFailClearly) {
    engine::NullMediaSource none;
    for (const char* text : {R"({"emoji": "🍎"})", R"({"text": "A"})", R"({"png": "a.png"})"}) {
        // Parsing succeeds for all three, so the failure has to come from the missing source and
        // be carried in the result's error.
        auto made = engine::makeSprite(parseOk(text), {&none, "assets"});
        EXPECT_FALSE(made);
        EXPECT_THAT(made.error, HasSubstr("no media source is installed"));
    }
}

// Records the PNG files it is asked for and hands back a 1 × 1 picture.
class PngRecorder final : public engine::MediaSource {
public:
    // Everything but loadPng() fails, so a sprite can only succeed here by way of a file that was
    // recorded.
    engine::ImageResult renderText(const std::string&, int, Color) override { return engine::ImageResult::fail("text"); }
    engine::ImageResult renderEmoji(const std::string&, int) override { return engine::ImageResult::fail("emoji"); }
    engine::ImageResult loadPng(const std::filesystem::path& file) override {
        asked.push_back(file);
        return {std::make_shared<engine::Texture>(1, 1), {}};
    }
    engine::ImageResult decodePng(std::span<const std::uint8_t>, const std::string&) override {
        return engine::ImageResult::fail("decode");
    }
    std::string savePng(const engine::Texture&, const std::filesystem::path&) override { return "save"; }

    std::vector<std::filesystem::path> asked;
};

TEST(SpriteDescTest, PngLinkedOutOfTheAssetsFolderIsNeverRead) {
    namespace fs = std::filesystem;
    // The process number keeps test runs going on at the same time out of each other's folders.
    const fs::path base = fs::path(testing::TempDir()) / ("sprite_links_" + std::to_string(::getpid()));
    // Clears what an interrupted run may have left, since creating a symlink that already exists
    // throws.
    fs::remove_all(base);
    fs::create_directories(base / "assets" / "pics");
    fs::create_directories(base / "outside");
    std::ofstream(base / "assets" / "pics" / "door.png") << "png";
    std::ofstream(base / "outside" / "secret.png") << "png";
    // A relative target is resolved from the link's own folder, so this one leads to pics/door.png
    // and stays inside the assets.
    fs::create_symlink("door.png", base / "assets" / "pics" / "alias.png");
    // The link's own path lies within the assets folder. Only resolving it reveals that the file
    // is elsewhere, so checking the text of the path is not enough.
    fs::create_symlink(base / "outside" / "secret.png", base / "assets" / "pics" / "out.png");

    PngRecorder media;
    auto inside = engine::makeSprite(parseOk(R"({"png": "pics/alias.png"})"), {&media, base / "assets"});
    EXPECT_TRUE(inside) << inside.error;
    EXPECT_EQ(media.asked.size(), 1u);
    auto outside = engine::makeSprite(parseOk(R"({"png": "pics/out.png"})"), {&media, base / "assets"});
    EXPECT_FALSE(outside);
    EXPECT_THAT(outside.error, HasSubstr("pics/out.png"));
    EXPECT_THAT(outside.error, HasSubstr("outside the assets folder"));
    // The count has not moved, so the file was refused before the source was asked. The error
    // alone would not prove that.
    EXPECT_EQ(media.asked.size(), 1u);
    fs::remove_all(base);
}

}  // namespace

// Counts what it is asked to draw, from any thread; draws a 2 × 2 picture.
class CountingMedia final : public engine::MediaSource {
public:
    explicit CountingMedia(bool keeps) : keeps_(keeps) {}
    bool keepsPictures() const override { return keeps_; }
    // A picture counts as kept once it has been drawn. asked() takes the lock itself, so this must
    // not be called with mutex_ held.
    bool keepsText(const std::string& text, int size, Color) override {
        return keeps_ && asked().count("text " + text + " " + std::to_string(size));
    }
    bool keepsEmoji(const std::string& emoji, int size) override {
        return keeps_ && asked().count("emoji " + emoji + " " + std::to_string(size));
    }
    engine::ImageResult renderText(const std::string& text, int size, Color) override {
        return count("text " + text + " " + std::to_string(size));
    }
    engine::ImageResult renderEmoji(const std::string& emoji, int size) override {
        // Fails before counting, so this emoji never appears in asked().
        if (emoji == "bad") return engine::ImageResult::fail("no picture for it");
        return count("emoji " + emoji + " " + std::to_string(size));
    }
    engine::ImageResult loadPng(const std::filesystem::path& file) override { return count("png " + file.string()); }
    engine::ImageResult decodePng(std::span<const std::uint8_t>, const std::string&) override {
        return engine::ImageResult::fail("decode");
    }
    std::string savePng(const engine::Texture&, const std::filesystem::path&) override { return "save"; }

    // Hands out a copy made under the lock, so a test can go through it while other threads may
    // still be drawing.
    std::map<std::string, int> asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    // Locks for the whole call, since warming may ask from several threads and both the lookup and
    // the increment touch the map.
    engine::ImageResult count(const std::string& what) {
        std::lock_guard lock(mutex_);
        ++asked_[what];
        return {std::make_shared<engine::Texture>(2, 2), {}};
    }
    const bool keeps_;
    std::mutex mutex_;
    std::map<std::string, int> asked_;
};

TEST(SpriteDescTest, WarmingDrawsEachPictureOnceAndReadsNoFile) {
    CountingMedia media(true);
    std::vector<SpriteDesc> descs;
    for (const char* text : {R"({"emoji": "🍎", "size": 64})", R"({"emoji": "🍎", "size": 64})",
                             R"({"emoji": "🍎", "size": 32})", R"({"text": "A", "size": 20})",
                             R"({"emoji": "bad"})", R"({"png": "a.png"})",
                             R"({"shape": "circle", "radius": 3.25, "fill": "#123456"})"})
        descs.push_back(parseOk(text));
    // The shape pictures are shared by the whole process and may already hold those of other
    // tests, so only the growth is checked. That needs a shape not drawn before, hence the unusual
    // radius and colour.
    const std::size_t shapesBefore = engine::shapePictures().size();
    engine::warmSprites(descs, {&media, "assets"});
    // PNG files are left to makeSprite(), which reads them every time.
    EXPECT_EQ(media.asked(), (std::map<std::string, int>{
                                 {"emoji 🍎 32", 1}, {"emoji 🍎 64", 1}, {"text A 20", 1}}));
    EXPECT_EQ(engine::shapePictures().size(), shapesBefore + 1);
    // Warmed again, with everything kept: nothing is drawn twice.
    engine::warmSprites(descs, {&media, "assets"});
    // Still three entries with a count of 1 each: the second warming asked the source what it
    // keeps and skipped those pictures.
    EXPECT_EQ(media.asked().size(), 3u);
    for (const auto& [what, times] : media.asked()) EXPECT_EQ(times, 1) << what;
    // A picture that cannot be drawn still fails where the sprite is made.
    EXPECT_FALSE(engine::makeSprite(parseOk(R"({"emoji": "bad"})"), {&media, "assets"}));
}

TEST(SpriteDescTest, WarmingLeavesGlyphsToASourceThatKeepsNone) {
    // Its pictures would be drawn twice: once ahead, once when asked for.
    CountingMedia media(false);
    // keepsPictures() is false here, so neither the emoji nor the text may reach the source while
    // warming.
    engine::warmSprites({parseOk(R"({"emoji": "🍎"})"), parseOk(R"({"text": "A"})")}, {&media, "assets"});
    EXPECT_TRUE(media.asked().empty());
}
