#pragma once
// A CPU-side RGBA8 image that the renderer uploads. Rows run from the top of
// the picture down (row 0 is the top row), as in image files and surfaces;
// colours are straight (not premultiplied by alpha), as in image files.
// Every write extends the dirty region and bumps the revision; the uploader
// copies only the dirty region and then clears it. A texture is not locked: it
// may be made on a worker thread and then handed to the main thread, but not
// written from two threads at once.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

enum class TextureFilter { Bilinear, Point };

class Texture {
public:
    // A width × height texture filled with `fill` (transparent black unless given).
    Texture(int width, int height, Rgba8 fill = {});
    // Takes the pixels, row by row from the top; `pixels.size()` must be width × height.
    Texture(int width, int height, std::vector<Rgba8> pixels);
    // A private copy: same pixels and filter, a new id, wholly dirty.
    Texture(const Texture& other);
    Texture& operator=(const Texture&) = delete;

    // Process-wide unique id, never reused; the renderer keys its uploads by it.
    std::uint64_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    IntRect bounds() const { return {0, 0, width_, height_}; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    TextureFilter filter() const { return filter_; }
    void setFilter(TextureFilter filter) { filter_ = filter; }

    // The pixel at column x, row y (from the top); (x, y) must lie inside.
    Rgba8 pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba8 value);
    void fill(Rgba8 value);

    // All pixels, row by row from the top.
    std::span<const Rgba8> pixels() const { return pixels_; }
    // Writable pixels; the caller promises to change nothing outside `touched`,
    // which (clipped to the texture) is added to the dirty region.
    std::span<Rgba8> writePixels(IntRect touched);
    // Writable pixels; the whole texture becomes dirty.
    std::span<Rgba8> writeAllPixels() { return writePixels(bounds()); }
    // Replaces every pixel; `pixels.size()` must be width × height.
    void setPixels(std::span<const Rgba8> pixels);

    // The region written since the uploader last cleared it (empty when clean).
    IntRect dirtyRegion() const { return dirty_; }
    // Uploader use: the dirty region has been copied to the GPU.
    void clearDirty() { dirty_ = {}; }
    // Counts writes; starts at 1 for a new texture.
    std::uint64_t revision() const { return revision_; }

private:
    void touch(IntRect region);

    std::uint64_t id_;
    int width_;
    int height_;
    std::vector<Rgba8> pixels_;
    TextureFilter filter_ = TextureFilter::Bilinear;
    IntRect dirty_;
    std::uint64_t revision_ = 1;
};

// `region` clipped to the texture's bounds (empty when they do not meet).
IntRect clipToTexture(const Texture& texture, IntRect region);

// A new texture of the given size with the picture scaled into it: area
// averaging when shrinking, bilinear when growing, on premultiplied colour so
// that transparent pixels do not darken the edges. Deterministic.
std::shared_ptr<Texture> resampleTexture(const Texture& source, int width, int height);

}  // namespace engine
