/*
 * Answers requests for pictures when no media source is installed, and reckons how large a text's
 * picture may get. mediaSource() looks up the engine's installed service and falls back to a
 * shared null source, whose calls all return an error message, so callers get a usable reference
 * either way.
 */
#include "platform/engine/render/media_source.h"

#include <algorithm>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {
constexpr const char* kNoMedia = "no media source is installed (text, emoji and PNG need the media module)";
}

ImageResult NullMediaSource::renderText(const std::string&, int, Color) {
    return ImageResult::fail(std::string("cannot render text: ") + kNoMedia);
}

ImageResult NullMediaSource::renderEmoji(const std::string&, int) {
    return ImageResult::fail(std::string("cannot render emoji: ") + kNoMedia);
}

ImageResult NullMediaSource::loadPng(const std::filesystem::path& file) {
    return ImageResult::fail("cannot load " + file.generic_string() + ": " + kNoMedia);
}

ImageResult NullMediaSource::decodePng(std::span<const std::uint8_t>, const std::string& name) {
    return ImageResult::fail("cannot decode " + name + ": " + kNoMedia);
}

std::string NullMediaSource::savePng(const Texture&, const std::filesystem::path& file) {
    return "cannot write " + file.generic_string() + ": " + kNoMedia;
}

TextPictureSize reckonTextPicture(std::string_view utf8, int pixelSize) {
    TextPictureSize size;
    // UTF-8 continuation bytes have 10 as their top bits and are skipped. At size 10, "é\nab"
    // gives 2 lines, widest 2 and area 2 × 2 × 10 × 10 = 400.
    std::size_t line = 0;
    for (char c : utf8) {
        if (c == '\n') {
            ++size.lines;
            size.widest = std::max(size.widest, line);
            line = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++line;  // the first byte of a code point
        }
    }
    // The last line has no newline to close it, so it is counted here; empty text is one line of
    // width 0.
    ++size.lines;
    size.widest = std::max(size.widest, line);
    // A negative size becomes 0, where the unsigned cast would make it huge.
    const auto em = static_cast<std::uint64_t>(std::max(pixelSize, 0));
    size.area = std::uint64_t(size.widest) * size.lines * em * em;
    return size;
}

MediaSource& mediaSource(const Engine* engine) {
    static NullMediaSource none;
    // The current engine may be null as well, hence the second check.
    if (!engine) engine = Engine::current();
    if (engine) {
        if (MediaSource* installed = engine->service<MediaSource>()) return *installed;
    }
    return none;
}

}  // namespace engine
