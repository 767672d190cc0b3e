#pragma once
// Pictures derived from a sprite for the material looks: its silhouette (white,
// the sprite's alpha) and its outline (the silhouette grown by a radius, on a
// picture padded by that radius on each side). Kept per (texture, rectangle,
// radius) and remade when the texture's revision changes: only around the
// texture's dirty region when there is one, so that a texture being erased
// costs no more than the pixels it changed. This relies on the draw list being
// built before the backend uploads (and clears) the dirty region, as the
// render system does.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "platform/engine/render/texture.h"

namespace engine {

class LookCache {
public:
    // White pixels with the alpha of `rect` in `source`.
    std::shared_ptr<Texture> silhouette(const std::shared_ptr<Texture>& source, IntRect rect);
    // The silhouette grown by `radius` pixels (at least 1), padded by it on each side.
    std::shared_ptr<Texture> outline(const std::shared_ptr<Texture>& source, IntRect rect, int radius);

    // Drops pictures whose source has not been asked for in `frames` calls of endFrame().
    void endFrame(int frames = 120);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        std::uint64_t revision = 0;
        std::shared_ptr<Texture> picture;
        std::int64_t lastUsed = 0;
    };
    using Key = std::tuple<std::uint64_t, int, int, int, int, int>;
    std::shared_ptr<Texture> get(const std::shared_ptr<Texture>& source, IntRect rect, int radius);

    std::map<Key, Entry> entries_;
    std::int64_t frame_ = 0;
};

// Grows the alpha of `source` (w × h) by a disc of `radius` pixels, approximated
// by an octagon; returns the (w + 2r) × (h + 2r) result. Exposed for tests.
std::vector<std::uint8_t> dilateAlpha(const std::vector<std::uint8_t>& source, int w, int h, int radius);

}  // namespace engine
