/*
 * Checks the SDL media source with real fonts and files: emoji and text become textures, and PNG
 * files are written and read back. Results carry either an image or an error text, and tests look
 * at the pixels rather than compare with stored pictures. Tests that touch files or share a
 * default source use the fixture; those that need other settings build their own source. Later
 * tests cover kept pictures, absent fonts, refused requests and use from several threads.
 */
#include "platform/media/sdl_media_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "platform/engine/core/log.h"
#include "platform/engine/render/png_encode.h"
#include "platform/engine/render/sprite_desc.h"

using engine::Rgba8;
using engine::Texture;
using media::MediaSettings;
using media::SdlMediaSource;
using testing::HasSubstr;

namespace {

// Alpha of the pixels within the middle third of the picture.
int visibleInMiddle(const Texture& t) {
    // Counts the pixels there that are not fully clear. The bounds are whole numbers, so a picture
    // one pixel wide or high has an empty middle and gives 0.
    int n = 0;
    for (int y = t.height() / 3; y < t.height() * 2 / 3; ++y)
        for (int x = t.width() / 3; x < t.width() * 2 / 3; ++x) n += t.pixel(x, y).a > 0;
    return n;
}

// Each test gets a new media source, so no picture is kept from an earlier test, and a folder of
// its own.
class MediaTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folders apart when tests run side by side.
        dir_ = std::filesystem::temp_directory_path() /
               ("media_test_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Runs after a failed assertion as well, so the folder goes either way.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    SdlMediaSource media_;
};

TEST_F(MediaTest, EmojiIsInColourAtTheSizeAsked) {
    for (int size : {32, 109, 256}) {
        auto r = media_.renderEmoji("🍎", size);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.image->height(), size);
        // The height must match exactly, while the width may differ by a tenth and one pixel, as
        // glyphs are not quite square: 4.2 px at size 32.
        EXPECT_NEAR(r.image->width(), size, size * 0.1 + 1);
        EXPECT_GT(visibleInMiddle(*r.image), 0);
        // The apple is red: colour came through, not a white mask.
        Rgba8 mid = r.image->pixel(r.image->width() / 2, r.image->height() * 2 / 3);
        EXPECT_GT(mid.r, mid.g + 50) << size;
    }
}

// Textures hold straight alpha. The star is yellow to its rim: a faint edge
// pixel keeps the rim's colour instead of fading to black with its alpha.
TEST_F(MediaTest, EmojiEdgesKeepTheirColour) {
    // If colours were stored multiplied by alpha, a rim pixel of full red at alpha 50 would read
    // about 50 and count as dark.
    for (int size : {109, 300}) {
        auto r = media_.renderEmoji("\xE2\xAD\x90", size);
        ASSERT_TRUE(r) << r.error;
        int faint = 0, dark = 0;
        Rgba8 firstDark;
        for (Rgba8 p : r.image->pixels()) {
            if (p.a == 0 || p.a > 100) continue;
            ++faint;
            // The counter goes up for each dark pixel, but its old value is 0 just once, so the
            // first one is kept for the message.
            if (p.r <= 200 && dark++ == 0) firstDark = p;
        }
        EXPECT_EQ(dark, 0) << "of " << faint << " faint edge pixels at size " << size << ", e.g. "
                           << int(firstDark.r) << "," << int(firstDark.g) << "," << int(firstDark.b) << ","
                           << int(firstDark.a);
        // Without enough faint pixels the check for dark ones would pass while looking at nothing.
        EXPECT_GT(faint, 10) << size;
    }
}

TEST_F(MediaTest, EmojiSequenceIsOneGlyph) {
    auto family = media_.renderEmoji("👨‍👩‍👧", 64);
    ASSERT_TRUE(family) << family.error;
    // Three separate glyphs side by side would be about 192 wide.
    EXPECT_NEAR(family.image->width(), 64, 8);
}

TEST_F(MediaTest, TextIsDrawnInItsColour) {
    auto r = media_.renderText("A", 120, engine::Color(0, 0, 1, 1));
    ASSERT_TRUE(r) << r.error;
    EXPECT_GE(r.image->height(), 120);
    EXPECT_LE(r.image->height(), 180);
    EXPECT_GT(visibleInMiddle(*r.image), 0);
    // Half-covered edge pixels must have the pure colour too, since softness belongs in alpha. The
    // assertions inside are fatal, so one bad pixel does not print thousands of failures.
    for (Rgba8 p : r.image->pixels()) {
        if (p.a == 0) continue;
        ASSERT_EQ(p.r, 0);
        ASSERT_EQ(p.b, 255);
    }
    auto two = media_.renderText("A\nB", 40, engine::Color::black());
    ASSERT_TRUE(two) << two.error;
    auto one = media_.renderText("A", 40, engine::Color::black());
    // A second line must add more than half the height of the first, whatever spacing the font
    // asks for.
    EXPECT_GT(two.image->height(), one.image->height() * 3 / 2);
}

TEST_F(MediaTest, PngRoundTrip) {
    // The sides differ so that swapped axes show up, and the alpha varies from 255 down to 95, so
    // a loss of transparency would show as well.
    Texture t(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            t.setPixel(x, y, Rgba8{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7,
                                   static_cast<std::uint8_t>(255 - x * 40)});
    auto file = dir_ / "shot.png";
    // An empty string means success; anything else is the error text.
    ASSERT_EQ(media_.savePng(t, file), "");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
    auto back = media_.loadPng(file);
    ASSERT_TRUE(back) << back.error;
    // The sizes are settled first because the comparison below reads as many pixels from the
    // loaded picture as the original has.
    ASSERT_EQ(back.image->width(), 5);
    ASSERT_EQ(back.image->height(), 3);
    EXPECT_TRUE(std::equal(t.pixels().begin(), t.pixels().end(), back.image->pixels().begin()));
}

// Our encoder against the PNG library's decoder: pictures that take each road
// through it (long runs, no repeats at all, repeats from far back in the
// window and beyond it, the smallest and odd sizes) come back pixel for pixel,
// and the same picture gives the same bytes.
TEST_F(MediaTest, EncodedPicturesDecodeToTheirPixels) {
    struct Case {
        const char* name;
        int width, height;
        std::function<Rgba8(int x, int y)> pixel;
    };
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<Rgba8> noise(400 * 300);
    for (Rgba8& p : noise)
        p = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
             static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    // A row of 750 pixels is 3000 bytes. Repeating every 12 rows puts the match 36000 bytes back,
    // beyond the 32768 that deflate can reach, so the encoder has to manage without it. The
    // gradient's values wrap past 255 on purpose of size: x 256 becomes 0 in its 257th column.
    const Case cases[] = {
        {"one pixel", 1, 1, [](int, int) { return Rgba8{10, 20, 30, 40}; }},
        {"flat screen", 1080, 64, [](int, int) { return Rgba8{253, 235, 241, 255}; }},
        {"clear", 33, 17, [](int, int) { return Rgba8{0, 0, 0, 0}; }},
        {"gradient", 257, 129,
         [](int x, int y) {
             return Rgba8{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 2),
                          static_cast<std::uint8_t>(x ^ y), 255};
         }},
        {"noise", 400, 300, [&](int x, int y) { return noise[static_cast<std::size_t>(y) * 400 + x]; }},
        // Rows that repeat every 9 rows of 3000 bytes: matches from about 27000
        // bytes back, near the window's end; every 12 rows lies beyond it.
        {"far repeats", 750, 40,
         [&](int x, int y) { return noise[static_cast<std::size_t>((y % 9) * 750 + x) % noise.size()]; }},
        {"repeats past the window", 750, 40,
         [&](int x, int y) { return noise[static_cast<std::size_t>((y % 12) * 750 + x) % noise.size()]; }},
        {"stripes", 301, 7,
         [](int x, int) { return x % 7 < 3 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 128}; }},
    };
    for (const Case& c : cases) {
        Texture t(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) t.setPixel(x, y, c.pixel(x, y));
        const std::vector<std::uint8_t> bytes = engine::encodePng(t);
        EXPECT_EQ(engine::encodePng(t), bytes) << c.name;
        // The name goes in with the bytes, so a decoding error can say which picture it was.
        auto back = media_.decodePng(bytes, c.name);
        ASSERT_TRUE(back) << c.name << ": " << back.error;
        ASSERT_EQ(back.image->width(), c.width) << c.name;
        ASSERT_EQ(back.image->height(), c.height) << c.name;
        EXPECT_TRUE(std::equal(t.pixels().begin(), t.pixels().end(), back.image->pixels().begin())) << c.name;
    }
    // A flat screen compresses to almost nothing.
    Texture flat(1080, 1920, Rgba8{253, 235, 241, 255});
    // The raw pixels take 1080 * 1920 * 4 = 8294400 bytes, so this asks for more than 80 times
    // less.
    EXPECT_LT(engine::encodePng(flat).size(), 100'000u);
}

// Pictures asked for again are the ones made the first time, and those are
// the pixels a fresh source makes; with no room kept, each ask makes its own.
TEST_F(MediaTest, KeptPicturesAreThoseMadeFresh) {
    auto first = media_.renderEmoji("🍎", 96);
    auto again = media_.renderEmoji("🍎", 96);
    auto otherSize = media_.renderEmoji("🍎", 200);
    auto text = media_.renderText("Find it", 40, engine::Color::black());
    ASSERT_TRUE(first && again && otherSize && text);
    // Compares the pointers, not the pixels: the second ask must return the very same texture.
    EXPECT_EQ(first.image, again.image);
    EXPECT_EQ(otherSize.image->height(), 200);
    EXPECT_EQ(media_.renderText("Find it", 40, engine::Color::black()).image, text.image);
    // The colour is part of what identifies a kept text, or white text would come back black.
    EXPECT_NE(media_.renderText("Find it", 40, engine::Color::white()).image, text.image);

    MediaSettings none;
    // With both limits at zero neither finished pictures nor glyphs are kept.
    none.maxKeptPictureBytes = 0;
    none.maxKeptGlyphBytes = 0;
    SdlMediaSource fresh(none);
    auto made = fresh.renderEmoji("🍎", 96);
    ASSERT_TRUE(made);
    // The first texture is still held by made, so a new one cannot land at the same address and
    // look the same by chance.
    EXPECT_NE(fresh.renderEmoji("🍎", 96).image, made.image);
    EXPECT_TRUE(std::equal(made.image->pixels().begin(), made.image->pixels().end(), first.image->pixels().begin()));
    auto freshText = fresh.renderText("Find it", 40, engine::Color::black());
    ASSERT_TRUE(freshText);
    EXPECT_TRUE(std::equal(freshText.image->pixels().begin(), freshText.image->pixels().end(),
                           text.image->pixels().begin()));
}

TEST_F(MediaTest, BadPngFilesFailWithTheirName) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before it is loaded. The next line writes nothing and leaves an empty file.
    std::ofstream(dir_ / "fake.png") << "this is not a picture";
    std::ofstream(dir_ / "empty.png");
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    const Case cases[] = {
        {dir_ / "missing.png", "missing.png"},
        {dir_ / "fake.png", "fake.png: not a PNG file"},
        {dir_ / "empty.png", "empty.png: the file is empty"},
    };
    for (const auto& c : cases) {
        auto r = media_.loadPng(c.file);
        EXPECT_FALSE(r);
        EXPECT_THAT(r.error, HasSubstr(c.message));
    }
    // A truncated PNG: the right signature, then nothing.
    Texture t(4, 4, Rgba8{1, 2, 3, 255});
    ASSERT_EQ(media_.savePng(t, dir_ / "good.png"), "");
    // Forty bytes keep the 8-byte signature and the 25-byte header chunk and cut into the chunk
    // after them. The file passes for a PNG at first and fails while being decoded.
    std::filesystem::resize_file(dir_ / "good.png", 40);
    auto cut = media_.loadPng(dir_ / "good.png");
    EXPECT_FALSE(cut);
    EXPECT_THAT(cut.error, HasSubstr("good.png"));
}

TEST_F(MediaTest, SavingIntoAMissingFolderFailsCleanly) {
    Texture t(2, 2);
    // Saving does not create folders, and the failure comes back as text instead of an exception.
    std::string error = media_.savePng(t, dir_ / "no" / "such" / "x.png");
    EXPECT_THAT(error, HasSubstr("cannot write"));
}

TEST(MediaFontsTest, MissingFontFileIsAClearError) {
    MediaSettings settings;
    settings.textFont = "fonts/none.ttf";
    // Creating the source succeeds even so; the missing font comes up when text is asked for.
    SdlMediaSource media(settings);
    auto text = media.renderText("A", 20, engine::Color::black());
    EXPECT_FALSE(text);
    EXPECT_THAT(text.error, HasSubstr("the text font fonts/none.ttf could not be opened"));
}

// The emoji font belongs to the machine, not the game: without a usable one
// every emoji is a plain round shape of the size asked, each emoji in a colour
// of its own, and the source says so once.
TEST(MediaFontsTest, WithoutAUsableEmojiFontEmojiAreShapesWithOneWarning) {
    const auto garbage = std::filesystem::temp_directory_path() / ("not-a-font-" + std::to_string(::getpid()) + ".ttf");
    // A file that exists and opens but holds no font, to go with the first path, where there is no
    // file at all.
    std::ofstream(garbage) << std::string(4096, 'x');
    for (const std::string& font : {std::string("fonts/none-emoji.ttf"), garbage.string()}) {
        SCOPED_TRACE(font);
        std::vector<std::string> warnings;
        engine::setConsoleLogging(false);
        auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
            if (level != engine::LogLevel::Log) warnings.push_back(text);
        });
        MediaSettings settings;
        settings.emojiFont = font;
        SdlMediaSource media(settings);
        auto apple = media.renderEmoji("🍎", 40);
        auto star = media.renderEmoji("⭐", 64);
        auto again = media.renderEmoji("🍎", 40);
        // Taken off before the assertions, since a fatal one leaves the function and the sink
        // would go on pointing at a list that is gone.
        engine::removeLogSink(sink);
        engine::setConsoleLogging(true);
        ASSERT_TRUE(apple) << apple.error;
        ASSERT_TRUE(star) << star.error;
        ASSERT_TRUE(again) << again.error;
        EXPECT_EQ(apple.image->width(), 40);
        EXPECT_EQ(apple.image->height(), 40);
        EXPECT_EQ(star.image->height(), 64);
        EXPECT_EQ(apple.image->pixel(20, 20).a, 255);
        // The centre is solid and the corner clear, which tells a round shape from a filled
        // square.
        EXPECT_EQ(apple.image->pixel(0, 0).a, 0);
        EXPECT_NE(apple.image->pixel(20, 20), star.image->pixel(32, 32));
        // The star was drawn in between, so the colour must depend on the emoji and not on the
        // order of asking.
        EXPECT_TRUE(std::ranges::equal(apple.image->pixels(), again.image->pixels()));
        // Three emoji were drawn but the list must hold exactly one entry, and the text is the
        // same for an absent file and an unusable one.
        EXPECT_THAT(warnings, testing::ElementsAre(HasSubstr("the emoji font " + font + " could not be opened")));
        // A bad request is still refused.
        EXPECT_FALSE(media.renderEmoji("🍎", 5000));
    }
    std::filesystem::remove(garbage);
}

TEST(MediaFontsTest, BadRequestsFailWithoutCrashing) {
    SdlMediaSource media;
    EXPECT_FALSE(media.renderText("", 20, engine::Color::black()));
    EXPECT_FALSE(media.renderText("A", 0, engine::Color::black()));
    EXPECT_FALSE(media.renderEmoji("🍎", 5000));
    // A control character has no emoji to draw, so it gets an error and not an empty picture.
    auto none = media.renderEmoji("\x01", 20);
    EXPECT_FALSE(none);
    // Each line fine, all of them together minutes of work: refused before drawing.
    std::string tall = "A";
    // The loop starts at 1 because the first line is already there, which makes 20000 lines. At
    // size 1024 they would be over 20 million pixels high.
    for (int i = 1; i < 20000; ++i) tall += "\nA";
    auto huge = media.renderText(tall, 1024, engine::Color::black());
    EXPECT_FALSE(huge);
    EXPECT_NE(huge.error.find("20000 lines of up to 1 characters at size 1024 is too large to draw"), std::string::npos)
        << huge.error.substr(0, 300);
}

TEST(MediaFontsTest, WorkerThreadsMayRenderAtOnce) {
    SdlMediaSource media;
    std::vector<std::thread> workers;
    std::atomic<int> made{0};
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&, i] {
            for (int k = 0; k < 5; ++k) {
                // The text sizes overlap between the workers, such as 23, which all four ask for,
                // so they meet on the same pictures as well as on new ones.
                if (media.renderText("Hello", 20 + i + k, engine::Color::black())) ++made;
                if (media.renderEmoji("🍎", 24 + i)) ++made;
            }
        });
    }
    for (auto& w : workers) w.join();
    // Four workers, five rounds and two pictures a round make 40. The results are counted and
    // checked after the join, so no assertion runs inside a worker.
    EXPECT_EQ(made.load(), 40);
}

TEST(MediaFontsTest, SpritesFromDataGoThroughTheMediaSource) {
    SdlMediaSource media;
    std::string error;
    auto desc = engine::parseSpriteDesc(nlohmann::json::parse(R"({"emoji": "🍎", "size": 100, "ppu": 50})"),
                                        "test", "sprite", error);
    ASSERT_TRUE(desc) << error;
    auto sprite = engine::makeSprite(*desc, {&media, "assets"});
    ASSERT_TRUE(sprite) << sprite.error;
    // A height of 100 px at 50 px per unit is 2 units. The height is checked because an emoji's
    // width is just close to the size asked.
    EXPECT_FLOAT_EQ(sprite.sprite->size().y, 2.0f);
}

}  // namespace
