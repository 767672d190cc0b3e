#pragma once
// Where pictures that the engine cannot make by itself come from: text and
// emoji glyphs, and PNG files. The media module implements it; the engine and
// tests use the null source, which makes nothing and says so. Install one as
// an Engine service (engine.setService<MediaSource>(...)).
//
// Implementations must be safe to call from any thread: assets are rasterised
// on a worker thread while the main thread runs.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/core/math.h"
#include "platform/engine/render/texture.h"

namespace engine {

class Engine;

// Largest text or emoji size, in pixels.
inline constexpr int kMaxGlyphSize = 1024;

// How big the picture of a text may get, reckoned before it is drawn: every
// character an em square, the widest line times the number of lines. Real
// glyphs are narrower, so this errs on the large side.
struct TextPictureSize {
    std::size_t lines = 0;
    std::size_t widest = 0;  // characters (code points) of the longest line
    std::uint64_t area = 0;  // pixels
};
TextPictureSize reckonTextPicture(std::string_view utf8, int pixelSize);
// Most pixels that reckoning may come to (as much as the largest shape).
inline constexpr std::uint64_t kMaxTextPictureArea = 4096u * 4096u;

// A picture, or why there is none.
struct ImageResult {
    std::shared_ptr<Texture> image;
    std::string error;

    static ImageResult fail(std::string message) { return {nullptr, std::move(message)}; }
    explicit operator bool() const { return image != nullptr; }
};

class MediaSource {
public:
    virtual ~MediaSource() = default;

    // `utf8` in the text font, `pixelSize` pixels per em, drawn in `color` on a
    // transparent ground. The image is as tall as the font's line (taller for
    // several lines) and as wide as the text.
    virtual ImageResult renderText(const std::string& utf8, int pixelSize, Color color) = 0;
    // One emoji (a ZWJ sequence counts as one) in colour, `pixelSize` pixels tall.
    virtual ImageResult renderEmoji(const std::string& utf8, int pixelSize) = 0;
    // Decodes the PNG file at `file`.
    virtual ImageResult loadPng(const std::filesystem::path& file) = 0;
    // Decodes PNG bytes; `name` only labels errors.
    virtual ImageResult decodePng(std::span<const std::uint8_t> bytes, const std::string& name) = 0;
    // Writes `image` as a PNG file, atomically (a temporary file renamed into
    // place). Returns an empty string on success, else the error.
    virtual std::string savePng(const Texture& image, const std::filesystem::path& file) = 0;
    // Whether the text and emoji pictures it makes are kept and handed back
    // when asked for again (then they are worth drawing ahead, warmSprites()).
    virtual bool keepsPictures() const { return false; }
    // Whether the picture renderText() or renderEmoji() would hand back for
    // these is kept now (false from a source that keeps none).
    virtual bool keepsText(const std::string& /*utf8*/, int /*pixelSize*/, Color /*color*/) { return false; }
    virtual bool keepsEmoji(const std::string& /*utf8*/, int /*pixelSize*/) { return false; }
};

// Makes nothing: every call fails with a message naming the missing media module.
class NullMediaSource final : public MediaSource {
public:
    ImageResult renderText(const std::string& utf8, int pixelSize, Color color) override;
    ImageResult renderEmoji(const std::string& utf8, int pixelSize) override;
    ImageResult loadPng(const std::filesystem::path& file) override;
    ImageResult decodePng(std::span<const std::uint8_t> bytes, const std::string& name) override;
    std::string savePng(const Texture& image, const std::filesystem::path& file) override;
};

// The source installed on `engine` (the current engine when null), or a shared
// null source when none is installed. Main thread only: workers are handed the
// reference.
MediaSource& mediaSource(const Engine* engine = nullptr);

}  // namespace engine
