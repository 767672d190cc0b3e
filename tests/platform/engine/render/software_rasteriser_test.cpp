/*
 * Runs short draw lists through SoftwareRasteriser and checks single pixels of the frame. quad()
 * makes a command for a textured or plain rectangle, a DrawList adds the frame's size and clear
 * colour, and draw() carries out its commands in order. Results are read as the premultiplied
 * frame or through picture(), which gives straight colour. Tests cover blending, filtering, edge
 * rules, clipping, mask groups and geometry that must leave no trace.
 */
#include "platform/engine/render/software_rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// The identity transform makes `at` a rectangle in pixels, and the texture coordinates span the
// whole texture. Without a texture only the colour counts, and without a clip the whole frame is
// open.
DrawCommand quad(Rect at, Color colour, std::shared_ptr<Texture> texture = nullptr,
                 std::optional<IntRect> clip = std::nullopt) {
    DrawCommand c;
    c.batch.texture = std::move(texture);
    appendQuad(c.batch, Affine2{}, at, {0, 0, 1, 1}, colour);
    c.clip = clip;
    return c;
}

// Each call draws into a new frame, so nothing from an earlier case can show through.
Rgba8 only(const DrawList& list, int x, int y) {
    SoftwareRasteriser r(list.width, list.height);
    r.draw(list);
    return r.picture().pixel(x, y);
}

TEST(SoftwareRasteriserTest, PixelsOfOneCommand) {
    const Color black = Color::black();
    auto redBlue = std::make_shared<Texture>(2, 1, std::vector<Rgba8>{{255, 0, 0, 255}, {0, 0, 255, 255}});
    // Copies the texture itself, not the pointer, because the filter set next would otherwise
    // change redBlue too.
    auto pointRedBlue = std::make_shared<Texture>(*redBlue);
    pointRedBlue->setFilter(TextureFilter::Point);
    struct Case {
        const char* name;
        DrawCommand command;
        int x, y;
        Rgba8 want;
    };
    // Bilinear at pixel 4: its centre 4.5 of 8 falls at 1.125 of 2 texels, 0.625 of the way from
    // the red centre to the blue one. That gives red 0.375 * 255 = 96 and blue 0.625 * 255 = 159.
    // The point filter takes the texel that holds 1.125, which is blue.
    const Case cases[] = {
        // Both triangles of a quad meet along its diagonal: a translucent quad
        // is laid over once everywhere, the diagonal too.
        {"diagonal of a translucent quad", quad({0, 0, 8, 8}, {1, 1, 1, 0.5f}), 3, 3, {128, 128, 128, 255}},
        {"beside the diagonal", quad({0, 0, 8, 8}, {1, 1, 1, 0.5f}), 5, 2, {128, 128, 128, 255}},
        {"tint times alpha", quad({0, 0, 8, 8}, {1, 0, 0, 0.5f}), 4, 4, {128, 0, 0, 255}},
        {"outside the clip", quad({0, 0, 8, 8}, Color::white(), nullptr, IntRect{0, 0, 4, 8}), 5, 4, {0, 0, 0, 255}},
        {"inside the clip", quad({0, 0, 8, 8}, Color::white(), nullptr, IntRect{0, 0, 4, 8}), 3, 4,
         {255, 255, 255, 255}},
        // Two texels over eight pixels: bilinear between the texel centres, clamped beyond them.
        {"bilinear at the middle", quad({0, 0, 8, 1}, Color::white(), redBlue), 4, 0, {96, 0, 159, 255}},
        {"bilinear clamped at the edge", quad({0, 0, 8, 1}, Color::white(), redBlue), 0, 0, {255, 0, 0, 255}},
        {"point filter", quad({0, 0, 8, 1}, Color::white(), pointRedBlue), 4, 0, {0, 0, 255, 255}},
        // Pixel centres on the quad's right and bottom edges belong to the next pixel over.
        {"right edge on a pixel centre", quad({0, 0, 4.5f, 8}, Color::white()), 4, 4, {0, 0, 0, 255}},
        {"left edge on a pixel centre", quad({0.5f, 0, 4, 8}, Color::white()), 0, 4, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list{8, 8, black, {c.command}};
        Rgba8 got = only(list, c.x, c.y);
        EXPECT_NEAR(got.r, c.want.r, 1);
        EXPECT_NEAR(got.g, c.want.g, 1);
        EXPECT_NEAR(got.b, c.want.b, 1);
        EXPECT_EQ(got.a, c.want.a);
    }
}

TEST(SoftwareRasteriserTest, AClearFrameGivesAStraightPicture) {
    DrawList list{4, 4, Color::clear(), {quad({0, 0, 4, 4}, {1, 0.5f, 0, 0.25f})}};
    SoftwareRasteriser r(4, 4);
    r.draw(list);
    // Index 5 is pixel (1, 1) of a frame 4 wide. Premultiplied, 0.25 alpha gives 64 and green 0.5
    // * 0.25 * 255 = 32.
    EXPECT_EQ(r.premultipliedPixels()[5], (Rgba8{64, 32, 0, 64}));
    Rgba8 p = r.picture().pixel(1, 1);
    EXPECT_EQ(p.r, 255);
    // Dividing by alpha magnifies the rounding of the 8-bit frame: 32 * 255 / 64 is 127.5, hence
    // the slack.
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(p.a, 64);
}

TEST(SoftwareRasteriserTest, MaskedGroupsKeepTheirSide) {
    for (auto mode : {MaskInteraction::VisibleInsideMask, MaskInteraction::VisibleOutsideMask}) {
        SCOPED_TRACE(mode == MaskInteraction::VisibleInsideMask ? "inside" : "outside");
        DrawCommand begin;
        begin.kind = DrawCommandKind::MaskBegin;
        begin.maskMode = mode;
        // The mask covers the left half, so column 1 lies inside it and column 6 outside.
        begin.mask.push_back(quad({0, 0, 4, 8}, Color::white()).batch);
        DrawCommand end;
        end.kind = DrawCommandKind::MaskEnd;
        DrawList list{8, 8, Color::black(), {begin, quad({0, 0, 8, 8}, {0, 1, 0, 1}), end,
                                              quad({0, 0, 8, 1}, {1, 0, 0, 1})}};
        SoftwareRasteriser r(8, 8);
        r.draw(list);
        Texture shot = r.picture();
        bool inside = mode == MaskInteraction::VisibleInsideMask;
        EXPECT_EQ(shot.pixel(1, 4), inside ? (Rgba8{0, 255, 0, 255}) : (Rgba8{0, 0, 0, 255}));
        EXPECT_EQ(shot.pixel(6, 4), inside ? (Rgba8{0, 0, 0, 255}) : (Rgba8{0, 255, 0, 255}));
        EXPECT_EQ(shot.pixel(6, 0), (Rgba8{255, 0, 0, 255})) << "unmasked after the group";
    }
}

TEST(SoftwareRasteriserTest, BadGeometryDrawsNothing) {
    DrawCommand broken = quad({0, 0, 8, 8}, Color::white());
    // One broken corner for each of the quad's two triangles, so neither may draw.
    broken.batch.vertices[0].position = {std::nanf(""), 0};
    broken.batch.vertices[3].position = {1e30f, 0};
    DrawCommand flat = quad({0, 0, 8, 0}, Color::white());
    DrawCommand empty = quad({0, 0, 8, 8}, Color::white(), std::make_shared<Texture>(0, 0));
    DrawList list{8, 8, Color::black(), {broken, flat, empty}};
    SoftwareRasteriser r(8, 8);
    r.draw(list);
    for (Rgba8 p : r.premultipliedPixels()) ASSERT_EQ(p, (Rgba8{0, 0, 0, 255}));
}

}  // namespace
