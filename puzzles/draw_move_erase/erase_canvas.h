#pragma once
// The pixels an eraser scrubs: its private RGBA8 copy of a picture. Textures
// keep rows from the top; the erasers address pixels from the bottom row up
// (x from the left, y from the bottom), and this class maps between the two.
//
// It keeps the number of erased pixels up to date as the brush changes them,
// so measuring never rescans the picture, and it marks only the pixels that a
// brush stroke really changed as dirty, so the renderer uploads only those.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/texture.h"

// A pixel position, x from the left column, y from the bottom row.
struct PixelPoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const PixelPoint&) const = default;
};

class EraseCanvas {
public:
    // Which channel says that a pixel is erased: at most 0.1 of full.
    enum class Measure { Alpha, Red };
    // The largest byte value v with v ÷ 255 ≤ 0.1, as the float test reads it.
    static constexpr std::uint8_t kErasedMax = 25;

    EraseCanvas() = default;
    // Takes `texture` (the caller's private copy) and counts its erased pixels once.
    EraseCanvas(std::shared_ptr<engine::Texture> texture, Measure measure);

    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    int width() const { return texture_ ? texture_->width() : 0; }
    int height() const { return texture_ ? texture_->height() : 0; }

    // Writes `colour` into every pixel (i, j) whose distance to the segment a–b
    // is at most `radius` (squares compared as floats; a == b is a disc). Only
    // the columns from min(a.x, b.x) − radius up to but excluding
    // max(a.x, b.x) + radius are visited, and the rows likewise, each range
    // clamped to the picture, so nothing outside it is ever touched. Returns
    // the number of pixels whose value changed.
    int eraseCapsule(PixelPoint a, PixelPoint b, int radius, engine::Rgba8 colour);

    // Pixels that count as erased now, kept up to date by every write.
    std::int64_t erasedPixels() const { return erased_; }
    std::int64_t pixelCount() const;
    // Erased pixels over all pixels (also those transparent from the start);
    // 0 for a picture without pixels.
    float erasedFraction() const;

    // The picture becomes one fully transparent pixel (a new texture).
    void clearToOnePixel();

    bool isErased(engine::Rgba8 pixel) const {
        return (measure_ == Measure::Alpha ? pixel.a : pixel.r) <= kErasedMax;
    }

private:
    std::shared_ptr<engine::Texture> texture_;
    Measure measure_ = Measure::Alpha;
    std::int64_t erased_ = 0;
    // Indexes of the pixels one stroke changes; kept to save reallocating.
    std::vector<std::size_t> changed_;
};

static_assert(EraseCanvas::kErasedMax / 255.0f <= 0.1f && (EraseCanvas::kErasedMax + 1) / 255.0f > 0.1f);
