#pragma once
// The media source over SDL_ttf and SDL_image: text in a TrueType font, colour
// emoji from a bitmap emoji font, PNG reading and writing. Safe to call from
// any thread (SDL_ttf and the FreeType library under it are not, so every
// font call, in every instance, holds one process-wide lock).
//
// The emoji font is the machine's, not the game's: when it cannot be opened
// (missing, unreadable, no font at all), every emoji is drawn as a plain round
// shape of its size, in a colour of its own, and the constructor says so in
// one warning. Construct it on the thread that owns the log (the main thread).

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/render/media_source.h"
#include "platform/engine/render/picture_cache.h"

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
    // Most bytes of text and emoji pictures kept for reuse, and of the emoji
    // font's own glyphs they are scaled from.
    std::size_t maxKeptPictureBytes = std::size_t(48) << 20;
    std::size_t maxKeptGlyphBytes = std::size_t(16) << 20;
};

class SdlMediaSource final : public engine::MediaSource {
public:
    explicit SdlMediaSource(MediaSettings settings = {});
    ~SdlMediaSource() override;
    SdlMediaSource(const SdlMediaSource&) = delete;
    SdlMediaSource& operator=(const SdlMediaSource&) = delete;

    const MediaSettings& settings() const { return settings_; }
    // Forgets the pictures kept (they are made again when next asked for).
    void clearKeptPictures();
    std::size_t keptPictureBytes() const { return pictures_.bytes() + glyphs_.bytes(); }

    engine::ImageResult renderText(const std::string& utf8, int pixelSize, engine::Color color) override;
    engine::ImageResult renderEmoji(const std::string& utf8, int pixelSize) override;
    engine::ImageResult loadPng(const std::filesystem::path& file) override;
    engine::ImageResult decodePng(std::span<const std::uint8_t> bytes, const std::string& name) override;
    std::string savePng(const engine::Texture& image, const std::filesystem::path& file) override;
    bool keepsPictures() const override { return true; }
    bool keepsText(const std::string& utf8, int pixelSize, engine::Color color) override;
    bool keepsEmoji(const std::string& utf8, int pixelSize) override;

private:
    // Both under the font lock.
    TTF_Font* textFont(int pixelSize, std::string& error);
    TTF_Font* emojiFont(std::string& error);
    // The stand-in picture for an emoji when there is no emoji font.
    static engine::ImageResult emojiShape(const std::string& utf8, int pixelSize);

    MediaSettings settings_;
    // Every text and emoji picture made, by what it shows, its size and colour:
    // levels asking for the same one share it. The emoji font's glyphs, at the
    // font's one size, are kept apart: each size of an emoji is scaled from one.
    engine::PictureCache pictures_;
    engine::PictureCache glyphs_;
    bool ttfReady_ = false;
    std::string ttfError_;
    std::map<int, TTF_Font*> textFonts_;
    TTF_Font* emojiFont_ = nullptr;
    // Why the emoji font could not be opened; it is not tried again.
    std::string emojiFontError_;
};

}  // namespace media
