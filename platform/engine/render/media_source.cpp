#include "platform/engine/render/media_source.h"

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

MediaSource& mediaSource(const Engine* engine) {
    static NullMediaSource none;
    if (!engine) engine = Engine::current();
    if (engine) {
        if (MediaSource* installed = engine->service<MediaSource>()) return *installed;
    }
    return none;
}

}  // namespace engine
