/*
 * Holds the pixel work shared by the erasers: painting a thick line segment into a texture while
 * keeping a running count of erased pixels. The constructor scans the picture once, and
 * eraseCapsule then adjusts the count for each pixel that crosses the threshold, so erasedFraction
 * is a plain division. The count is right only while writes to the texture go through this class.
 */
#include "puzzles/draw_move_erase/erase_canvas.h"

#include <algorithm>

EraseCanvas::EraseCanvas(std::shared_ptr<engine::Texture> texture, Measure measure)
    : texture_(std::move(texture)), measure_(measure) {
    if (!texture_) return;
    for (const engine::Rgba8& p : texture_->pixels())
        if (isErased(p)) ++erased_;
}

std::int64_t EraseCanvas::pixelCount() const {
    return texture_ ? static_cast<std::int64_t>(texture_->width()) * texture_->height() : 0;
}

float EraseCanvas::erasedFraction() const {
    const std::int64_t all = pixelCount();
    return all > 0 ? static_cast<float>(erased_) / static_cast<float>(all) : 0.0f;
}

int EraseCanvas::eraseCapsule(PixelPoint a, PixelPoint b, int radius, engine::Rgba8 colour) {
    if (!texture_) return 0;
    const int w = texture_->width(), h = texture_->height();
    const int x0 = std::clamp(std::min(a.x, b.x) - radius, 0, w);
    const int x1 = std::clamp(std::max(a.x, b.x) + radius, 0, w);
    const int y0 = std::clamp(std::min(a.y, b.y) - radius, 0, h);
    const int y1 = std::clamp(std::max(a.y, b.y) + radius, 0, h);
    // Also ends the call for radius 0, whose ranges are empty. With a == b == (10, 10) and radius
    // 2, columns and rows 8 to 11 are visited and 11 pixels lie within the disc.
    if (x0 >= x1 || y0 >= y1) return 0;

    const float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y);
    const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
    const float len2 = dx * dx + dy * dy;
    const float limit = static_cast<float>(radius) * static_cast<float>(radius);
    const bool colourErased = isErased(colour);

    std::span<const engine::Rgba8> pixels = texture_->pixels();
    changed_.clear();
    int minX = w, maxX = -1, minY = h, maxY = -1;
    // Rows outside, columns inside: the texture is stored row by row.
    for (int j = y0; j < y1; ++j) {
        // Flips the bottom-up row to the texture's top-down order: with h = 100, j = 0 is stored
        // row 99.
        const std::size_t row = static_cast<std::size_t>(h - 1 - j) * static_cast<std::size_t>(w);
        const float fj = static_cast<float>(j);
        for (int i = x0; i < x1; ++i) {
            const float fi = static_cast<float>(i);
            // The closest point of the segment, then the distance to it.
            float t = 0;
            // t is the position along the segment, held to 0..1 so the ends are round. A
            // zero-length segment keeps t at 0, which avoids dividing by zero.
            if (len2 > 0) t = std::clamp(((fi - ax) * dx + (fj - ay) * dy) / len2, 0.0f, 1.0f);
            const float ex = fi - (ax + t * dx), ey = fj - (ay + t * dy);
            if (ex * ex + ey * ey > limit) continue;
            const std::size_t index = row + static_cast<std::size_t>(i);
            const engine::Rgba8 old = pixels[index];
            if (old == colour) continue;
            changed_.push_back(index);
            // Only a change of state moves the count: recolouring an erased pixel with another
            // erased colour leaves it alone, and a colour that is not erased lowers it.
            if (isErased(old) != colourErased) erased_ += colourErased ? 1 : -1;
            minX = std::min(minX, i);
            maxX = std::max(maxX, i);
            minY = std::min(minY, j);
            maxY = std::max(maxY, j);
        }
    }
    // Returning before writePixels means a stroke over pixels already in this colour marks nothing
    // for upload.
    if (changed_.empty()) return 0;

    // Only the box of the changed pixels becomes dirty (texture rows from the top).
    const engine::IntRect touched{minX, h - 1 - maxY, maxX - minX + 1, maxY - minY + 1};
    std::span<engine::Rgba8> out = texture_->writePixels(touched);
    for (std::size_t index : changed_) out[index] = colour;
    return static_cast<int>(changed_.size());
}

void EraseCanvas::clearToOnePixel() {
    texture_ = std::make_shared<engine::Texture>(1, 1, engine::Rgba8{0, 0, 0, 0});
    erased_ = isErased(engine::Rgba8{0, 0, 0, 0}) ? 1 : 0;
}
