/*
 * Looks a text up by its key, renders it on a miss and stamps the entry with the current frame
 * count. endFrame() advances that count and drops entries whose stamp has grown too old, so it has
 * to be called regularly for pictures to be released.
 */
#include "platform/engine/render/text_cache.h"

#include <cmath>

#include "platform/engine/core/log.h"

namespace engine {

namespace {
// Colours that round to the same 8 bits per channel share one picture.
std::uint32_t pack(Color c) {
    auto ch = [](float v) { return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255)); };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}
}  // namespace

std::shared_ptr<Texture> TextCache::get(const std::string& text, int pixelSize, Color color,
                                        const std::string& font) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    // Clamped before the key is built, so all oversized requests share one entry.
    pixelSize = std::min(pixelSize, kMaxGlyphSize);
    Key key{text, pixelSize, pack(color), font};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        MediaSource& media = media_ ? *media_ : mediaSource();
        ImageResult made = media.renderText(text, pixelSize, color);
        ++rendered_;
        if (!made && !warned_) {
            // Once: without a media module every label would fail the same way.
            warned_ = true;
            logWarning("text cannot be drawn: " + made.error + " (further failures are not reported)");
        }
        // The result is stored even after a failure, so a failing text is not rendered again on
        // each call.
        it = entries_.emplace(std::move(key), Entry{made.image, frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.picture;
}

void TextCache::endFrame(int frames) {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > frames)
            it = entries_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
