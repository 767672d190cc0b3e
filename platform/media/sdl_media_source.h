#pragma once
// The media source over SDL_ttf and SDL_image: text in a TrueType font, colour
// emoji from a bitmap emoji font, PNG reading and writing. Safe to call from
// any thread (SDL_ttf and the FreeType library under it are not, so every
// font call, in every instance, holds one process-wide lock).

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/render/media_source.h"

typedef struct _TTF_Font TTF_Font;

namespace media {

struct MediaSettings {
    std::filesystem::path textFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // A colour bitmap font has fixed sizes: glyphs are drawn at `emojiFontSize`
    // and scaled to the size asked for.
    std::filesystem::path emojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    int emojiFontSize = 109;
    // Largest PNG file read, in bytes.
    std::size_t maxPngBytes = 64u << 20;
};

class SdlMediaSource final : public engine::MediaSource {
public:
    explicit SdlMediaSource(MediaSettings settings = {});
    ~SdlMediaSource() override;
    SdlMediaSource(const SdlMediaSource&) = delete;
    SdlMediaSource& operator=(const SdlMediaSource&) = delete;

    const MediaSettings& settings() const { return settings_; }

    engine::ImageResult renderText(const std::string& utf8, int pixelSize, engine::Color color) override;
    engine::ImageResult renderEmoji(const std::string& utf8, int pixelSize) override;
    engine::ImageResult loadPng(const std::filesystem::path& file) override;
    engine::ImageResult decodePng(std::span<const std::uint8_t> bytes, const std::string& name) override;
    std::string savePng(const engine::Texture& image, const std::filesystem::path& file) override;

private:
    // Both under the font lock.
    TTF_Font* textFont(int pixelSize, std::string& error);
    TTF_Font* emojiFont(std::string& error);

    MediaSettings settings_;
    bool ttfReady_ = false;
    std::string ttfError_;
    std::map<int, TTF_Font*> textFonts_;
    TTF_Font* emojiFont_ = nullptr;
};

}  // namespace media
