// The eraser's pixels: the brush and capsule rule to the pixel, the edges, the
// running erased count against a full rescan, and what is marked for upload.

#include "puzzles/draw_move_erase/erase_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr engine::Rgba8 kClear{255, 255, 255, 0};
constexpr engine::Rgba8 kInk{40, 60, 90, 255};

// Pixels whose alpha is at most 0.1, counted the slow way.
std::int64_t rescan(const engine::Texture& t) {
    std::int64_t n = 0;
    for (const engine::Rgba8& p : t.pixels())
        if (p.a / 255.0f <= 0.1f) ++n;
    return n;
}

// The pixel at column x, row y counted from the bottom, as the erasers address it.
engine::Rgba8 at(const EraseCanvas& c, int x, int y) {
    return c.texture()->pixel(x, c.height() - 1 - y);
}

EraseCanvas canvas(int w, int h, engine::Rgba8 fill = kInk) {
    return EraseCanvas(std::make_shared<engine::Texture>(w, h, fill), EraseCanvas::Measure::Alpha);
}

// The brush as the rule states it, on a float colour array rows from the
// bottom, outer loop over columns: the reference our byte canvas must match.
struct LiteralPicture {
    int w, h;
    std::vector<float> alpha;
    void brush(PixelPoint last, PixelPoint pos, int r) {
        const int x0 = std::clamp(std::min(pos.x, last.x) - r, 0, w), x1 = std::clamp(std::max(pos.x, last.x) + r, 0, w);
        const int y0 = std::clamp(std::min(pos.y, last.y) - r, 0, h), y1 = std::clamp(std::max(pos.y, last.y) + r, 0, h);
        const float ax = float(last.x), ay = float(last.y), dx = float(pos.x - last.x), dy = float(pos.y - last.y);
        for (int i = x0; i < x1; ++i)
            for (int j = y0; j < y1; ++j) {
                float cx = float(pos.x), cy = float(pos.y);
                if (dx != 0 || dy != 0) {
                    float t = std::clamp(((i - ax) * dx + (j - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                    cx = ax + t * dx;
                    cy = ay + t * dy;
                }
                float ex = i - cx, ey = j - cy;
                if (ex * ex + ey * ey <= float(r * r)) alpha[std::size_t(j) * w + i] = 0;
            }
    }
};

TEST(EraseCanvasTest, AHundredPixelMoveClearsOneContinuousCapsule) {
    EraseCanvas c = canvas(200, 100);
    c.eraseCapsule({50, 50}, {150, 50}, 10, kClear);
    // Between the two end discs nothing is left standing...
    for (int x = 50; x <= 150; ++x) {
        EXPECT_EQ(at(c, x, 50).a, 0) << x;
        EXPECT_EQ(at(c, x, 59).a, 0) << x;
        EXPECT_EQ(at(c, x, 41).a, 0) << x;
        // ...and nothing beyond the radius is touched.
        EXPECT_EQ(at(c, x, 61), kInk) << x;
        EXPECT_EQ(at(c, x, 39), kInk) << x;
    }
    EXPECT_EQ(at(c, 39, 50), kInk);
    EXPECT_EQ(at(c, 40, 50).a, 0);  // the low end of the visited columns is included
    EXPECT_EQ(at(c, 160, 50), kInk);  // the high end is not visited
    EXPECT_EQ(at(c, 159, 50).a, 0);
    EXPECT_EQ(c.erasedPixels(), rescan(*c.texture()));
}

TEST(EraseCanvasTest, YCountsFromTheBottomRowOfThePicture) {
    EraseCanvas c = canvas(20, 20);
    c.eraseCapsule({0, 0}, {0, 0}, 1, kClear);
    EXPECT_EQ(c.texture()->pixel(0, 19).a, 0);  // bottom-left in texture rows from the top
    EXPECT_EQ(c.texture()->pixel(0, 0), kInk);
}

// Brush centres on, beyond and around every edge and corner: the picture is
// cleared up to its edge as if it went on, and nothing outside it is touched.
TEST(EraseCanvasTest, BrushesAtTheEdgesClearUpToTheEdgeAndNoFurther) {
    constexpr int kW = 40, kH = 30, kR = 12, kPad = 50;
    const std::vector<std::pair<PixelPoint, PixelPoint>> strokes = {
        {{0, 0}, {0, 0}},        {{-5, -5}, {-5, -5}},   {{kW - 1, kH - 1}, {kW - 1, kH - 1}},
        {{kW, kH}, {kW, kH}},    {{kW + 11, 15}, {kW + 11, 15}}, {{20, kH + 12}, {20, kH + 12}},
        {{20, -13}, {20, -13}},  {{-30, 10}, {kW + 30, 20}},    {{-200, -200}, {-200, -200}},
        {{kW + kR, 10}, {kW + kR, 10}}};
    for (auto [a, b] : strokes) {
        EraseCanvas small = canvas(kW, kH);
        small.eraseCapsule(a, b, kR, kClear);
        // The same stroke on a picture large enough to hold all of it.
        EraseCanvas big = canvas(kW + 2 * kPad + 400, kH + 2 * kPad + 400);
        auto shift = [](PixelPoint p) { return PixelPoint{p.x + kPad + 200, p.y + kPad + 200}; };
        big.eraseCapsule(shift(a), shift(b), kR, kClear);
        std::int64_t inside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const PixelPoint p = shift({x, y});
                ASSERT_EQ(at(small, x, y), at(big, p.x, p.y)) << a.x << "," << a.y << " at " << x << "," << y;
                if (at(small, x, y).a == 0) ++inside;
            }
        EXPECT_EQ(small.erasedPixels(), inside);
        EXPECT_EQ(small.erasedPixels(), rescan(*small.texture()));
    }
}

TEST(EraseCanvasTest, RandomStrokesMatchTheLiteralRuleAndARescan) {
    constexpr int kW = 97, kH = 61;
    std::mt19937 random(7);
    std::vector<engine::Rgba8> start(kW * kH);
    LiteralPicture literal{kW, kH, std::vector<float>(kW * kH)};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Some pixels transparent from the start, some near the 0.1 line.
            const std::uint8_t a = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 6)(random) == 0
                                                                 ? std::uniform_int_distribution<int>(20, 30)(random)
                                                                 : 255);
            start[std::size_t(kH - 1 - y) * kW + x] = {10, 20, 30, a};
            literal.alpha[std::size_t(y) * kW + x] = a / 255.0f;
        }
    EraseCanvas c(std::make_shared<engine::Texture>(kW, kH, start), EraseCanvas::Measure::Alpha);
    ASSERT_EQ(c.erasedPixels(), rescan(*c.texture()));

    std::uniform_int_distribution<int> x(-20, kW + 20), y(-20, kH + 20), r(0, 25), step(-60, 60);
    PixelPoint last{x(random), y(random)};
    for (int stroke = 0; stroke < 300; ++stroke) {
        // Mostly joined segments of a moving finger, now and then a jump or a still finger.
        PixelPoint pos = stroke % 17 == 0 ? PixelPoint{x(random), y(random)}
                         : stroke % 11 == 0 ? last
                                            : PixelPoint{last.x + step(random), last.y + step(random)};
        const int radius = r(random);
        c.eraseCapsule(last, pos, radius, kClear);
        literal.brush(last, pos, radius);
        ASSERT_EQ(c.erasedPixels(), rescan(*c.texture())) << "stroke " << stroke;
        last = pos;
    }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(at(c, x, y).a / 255.0f <= 0.1f, literal.alpha[std::size_t(y) * kW + x] <= 0.1f)
                << x << "," << y;
    EXPECT_FLOAT_EQ(c.erasedFraction(), static_cast<float>(rescan(*c.texture())) / (kW * kH));
}

TEST(EraseCanvasTest, BrushingAgainWithAnOpaqueColourCountsPixelsBack) {
    EraseCanvas c = canvas(30, 30);
    c.eraseCapsule({15, 15}, {15, 15}, 8, kClear);
    const std::int64_t erased = c.erasedPixels();
    ASSERT_GT(erased, 0);
    c.eraseCapsule({15, 15}, {15, 15}, 4, kInk);
    EXPECT_LT(c.erasedPixels(), erased);
    EXPECT_EQ(c.erasedPixels(), rescan(*c.texture()));
}

TEST(EraseCanvasTest, OnlyThePixelsTheBrushChangedAreMarkedForUpload) {
    EraseCanvas c = canvas(100, 100);
    c.texture()->clearDirty();
    const std::uint64_t before = c.texture()->revision();
    const int changed = c.eraseCapsule({20, 30}, {40, 30}, 5, kClear);
    EXPECT_EQ(changed, c.erasedPixels());
    // Columns 15..44 and rows 25..34 from the bottom (the high ends are not
    // visited), so rows 65..74 from the top.
    EXPECT_EQ(c.texture()->dirtyRegion(), (engine::IntRect{15, 65, 30, 10}));
    EXPECT_GT(c.texture()->revision(), before);

    // Over what is already erased the brush changes nothing and asks for no upload.
    c.texture()->clearDirty();
    const std::uint64_t after = c.texture()->revision();
    EXPECT_EQ(c.eraseCapsule({25, 30}, {35, 30}, 4, kClear), 0);
    EXPECT_TRUE(c.texture()->dirtyRegion().empty());
    EXPECT_EQ(c.texture()->revision(), after);
}

TEST(EraseCanvasTest, TransparentPixelsFromTheStartCountAsErased) {
    // A 10 × 10 picture with a one-pixel transparent border: 36 of 100 pixels.
    std::vector<engine::Rgba8> pixels(100, kInk);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x == 0 || y == 0 || x == 9 || y == 9) pixels[std::size_t(y) * 10 + x] = {0, 0, 0, 0};
    EraseCanvas c(std::make_shared<engine::Texture>(10, 10, pixels), EraseCanvas::Measure::Alpha);
    EXPECT_FLOAT_EQ(c.erasedFraction(), 0.36f);
}

TEST(EraseCanvasTest, TheErasedLineIsAtATenthOfFull) {
    struct Case {
        std::uint8_t value;
        bool erased;
    };
    for (Case k : {Case{0, true}, Case{25, true}, Case{26, false}, Case{255, false}}) {
        EraseCanvas alpha(std::make_shared<engine::Texture>(1, 1, engine::Rgba8{0, 255, 255, k.value}),
                          EraseCanvas::Measure::Alpha);
        EXPECT_EQ(alpha.erasedPixels(), k.erased ? 1 : 0) << int(k.value);
        // The mesh eraser reads red instead.
        EraseCanvas red(std::make_shared<engine::Texture>(1, 1, engine::Rgba8{k.value, 0, 0, 255}),
                        EraseCanvas::Measure::Red);
        EXPECT_EQ(red.erasedPixels(), k.erased ? 1 : 0) << int(k.value);
    }
}

TEST(EraseCanvasTest, ClearedToOnePixelMeasuresOne) {
    EraseCanvas c = canvas(64, 64);
    c.clearToOnePixel();
    EXPECT_EQ(c.width(), 1);
    EXPECT_EQ(c.height(), 1);
    EXPECT_FLOAT_EQ(c.erasedFraction(), 1.0f);
}

}  // namespace
