#pragma once
// Pictures of text made through the media rasteriser, kept by (text, pixel
// size, colour, font) so that a label drawn every frame is rasterised once.
// Pictures not asked for in a while are dropped. The first text that cannot
// be made is reported; later failures are not.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/engine/core/math.h"
#include "platform/engine/render/media_source.h"
#include "platform/engine/render/texture.h"

namespace engine {

class TextCache {
public:
    // `media` must outlive the cache; null uses the current engine's media source.
    explicit TextCache(MediaSource* media = nullptr) : media_(media) {}

    // The picture, or null when it cannot be made. `font` names the face; the
    // media source has one text face, named "".
    std::shared_ptr<Texture> get(const std::string& text, int pixelSize, Color color = Color::white(),
                                 const std::string& font = {});

    // Drops pictures not asked for during the last `frames` calls.
    void endFrame(int frames = 300);
    std::size_t size() const { return entries_.size(); }
    // Rasterisations so far (for tests and benchmarks).
    std::uint64_t rendered() const { return rendered_; }

private:
    using Key = std::tuple<std::string, int, std::uint32_t, std::string>;
    struct Entry {
        std::shared_ptr<Texture> picture;
        std::int64_t lastUsed = 0;
    };
    MediaSource* media_;
    std::map<Key, Entry> entries_;
    std::int64_t frame_ = 0;
    std::uint64_t rendered_ = 0;
    bool warned_ = false;
};

}  // namespace engine
