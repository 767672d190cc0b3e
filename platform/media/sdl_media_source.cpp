/*
 * Draws text and emoji through SDL_ttf, decodes PNG data through SDL_image and writes PNG files by
 * way of a temporary file. Text and emoji requests are checked first, then looked up in pictures_,
 * and only a miss takes the process-wide font lock and draws. An emoji has a second cache,
 * glyphs_, holding its glyph at the font's own size, from which each requested size is scaled.
 * Surfaces from either library end in surfaceToTexture, which frees them and turns a null one into
 * an error. The textFont and emojiFont helpers must be called with the font lock held.
 */
#include "platform/media/sdl_media_source.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/render/png_encode.h"
#include "platform/engine/render/shape_raster.h"

namespace media {

using engine::ImageResult;
using engine::Rgba8;
using engine::Texture;

namespace {

// Font caches beyond this many sizes are dropped and rebuilt on demand.
constexpr std::size_t kMaxCachedFontSizes = 24;
// Largest picture decoded or rendered, per side.
constexpr int kMaxSide = 8192;

// SDL_ttf and SDL_image report through the same SDL error string, so this serves all three
// libraries.
std::string sdlError() {
    const char* e = SDL_GetError();
    return (e && *e) ? e : "unknown SDL error";
}

// Copies any SDL surface into a texture (RGBA, rows from the top).
ImageResult surfaceToTexture(SDL_Surface* surface, const std::string& what) {
    // Takes ownership of `surface` and frees it on every path. A null surface is accepted, so the
    // result of a render or decode call can be passed straight in and its failure becomes the
    // returned error.
    if (!surface) return ImageResult::fail(what + ": " + sdlError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return ImageResult::fail(what + ": " + sdlError());
    // Checked before the pixel buffer is allocated: at 8192 by 8192 and 4 bytes a pixel it can
    // reach 256 MiB, and no more.
    if (rgba->w <= 0 || rgba->h <= 0 || rgba->w > kMaxSide || rgba->h > kMaxSide) {
        std::string size = std::to_string(rgba->w) + "x" + std::to_string(rgba->h);
        SDL_FreeSurface(rgba);
        return ImageResult::fail(what + ": unsupported picture size " + size);
    }
    std::vector<Rgba8> pixels(static_cast<std::size_t>(rgba->w) * rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one at a time because the surface's pitch may include padding, while the
        // texture's rows are packed: a picture 3 pixels wide has 12 bytes per row here, whatever
        // the pitch.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        std::memcpy(&pixels[static_cast<std::size_t>(y) * rgba->w], row, static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return {texture, {}};
}

// Tells a drawn glyph from a fully transparent picture, which renderEmoji takes to mean that the
// font has nothing for that text.
bool anyVisible(const Texture& t) {
    for (Rgba8 p : t.pixels())
        if (p.a > 0) return true;
    return false;
}

// SDL_ttf hands colour glyphs over as FreeType draws them, with the colour
// premultiplied by alpha; textures hold straight alpha. A picture in which a
// channel exceeds its alpha cannot be premultiplied and is left as it is.
void unpremultiply(Texture& t) {
    for (Rgba8 p : t.pixels())
        if (p.r > p.a || p.g > p.a || p.b > p.a) return;
    auto px = t.writeAllPixels();
    for (Rgba8& p : px) {
        // Alpha 0 has no colour to recover and would divide by zero; at 255 both forms are the
        // same.
        if (p.a == 0 || p.a == 255) continue;
        // Adding half the alpha rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. The check above ensures c is at most the alpha, so the result stays within
        // 255.
        auto straight = [&](std::uint8_t c) { return static_cast<std::uint8_t>((c * 255 + p.a / 2) / p.a); };
        p = {straight(p.r), straight(p.g), straight(p.b), p.a};
    }
}

// Clamps before scaling, so colours outside 0 to 1 cannot wrap around in the byte; 0.5 becomes
// 128.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Texts from outside (level texts, labels) meet the same bound as sprites: the
// font library would take minutes over a picture of thousands of lines.
std::optional<ImageResult> tooLargeToDraw(const std::string& utf8, int pixelSize) {
    // Works from an estimate of lines and characters, so the font library is not touched. An empty
    // optional means the text may be drawn.
    engine::TextPictureSize picture = engine::reckonTextPicture(utf8, pixelSize);
    if (picture.area <= engine::kMaxTextPictureArea) return std::nullopt;
    return ImageResult::fail("text of " + std::to_string(picture.lines) + " lines of up to " +
                             std::to_string(picture.widest) + " characters at size " + std::to_string(pixelSize) +
                             " is too large to draw (about " + std::to_string(picture.area) + " pixels, at most " +
                             std::to_string(engine::kMaxTextPictureArea) + ")");
}

// What a text or emoji picture is kept by: all that decides its pixels.
std::string textKey(const std::string& utf8, int pixelSize, engine::Color color) {
    // The colour goes in as the bytes that are drawn, so float colours that round alike share one
    // picture. The text comes last, where spaces or digits in it cannot be mistaken for the other
    // fields: "text 32 255,255,255,255 Play".
    return "text " + std::to_string(pixelSize) + " " + std::to_string(channel(color.r)) + "," +
           std::to_string(channel(color.g)) + "," + std::to_string(channel(color.b)) + "," +
           std::to_string(channel(color.a)) + " " + utf8;
}

std::string emojiKey(const std::string& utf8, int pixelSize) {
    // The leading word keeps emoji apart from texts in pictures_, which holds both. There is no
    // colour because renderEmoji takes none.
    return "emoji " + std::to_string(pixelSize) + " " + utf8;
}

// SDL_ttf shares one FreeType library between all fonts.
std::mutex& fontLock() {
    // A function-local static is built on first use, even when several threads arrive together.
    static std::mutex m;
    return m;
}

void ensureImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

// fsync of a file or folder; false with errno set when it fails.
bool syncPath(const std::filesystem::path& path, bool folder) {
    int fd = ::open(path.c_str(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    // close may overwrite errno, and savePng reads it for its message after a failed sync.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Writes `bytes` to a new file at `path`; the error, or "" when all went in.
std::string writeWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    std::size_t done = 0;
    // write may take only part of the buffer, so the loop goes on from the first byte not yet
    // taken.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before anything was written; the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = n < 0 ? std::strerror(errno) : "nothing was written";
            ::close(fd);
            return why;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) return std::strerror(errno);
    return {};
}

// A colour of its own for each emoji, the same every run: a hue from the text.
engine::Color emojiShapeColour(const std::string& utf8, float value) {
    // An FNV-1a hash over the bytes; it relies on unsigned arithmetic wrapping. The remainder by
    // 360 is a hue in degrees, divided by 60 to give the sector of the colour circle, 0 up to but
    // not including 6.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : utf8) hash = (hash ^ c) * 16777619u;
    const float hue = static_cast<float>(hash % 360) / 60.0f;
    const float saturation = 0.55f;
    const float chroma = value * saturation;
    // HSV to RGB. For 90 degrees and value 0.92, hue is 1.5, chroma 0.506 and x 0.253; case 1
    // applies, and adding m = 0.414 gives about (0.667, 0.92, 0.414).
    const float x = chroma * (1 - std::fabs(std::fmod(hue, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0: r = chroma, g = x; break;
        case 1: r = x, g = chroma; break;
        case 2: g = chroma, b = x; break;
        case 3: g = x, b = chroma; break;
        case 4: r = x, b = chroma; break;
        default: r = chroma, b = x; break;
    }
    const float m = value - chroma;
    return {r + m, g + m, b + m, 1};
}

}  // namespace

// Opens the emoji font at once, so that a missing one is reported here and not at the first emoji.
// If the font library cannot start, the object still works for PNG files, while text and emoji
// calls fail with ttfError_.
SdlMediaSource::SdlMediaSource(MediaSettings settings)
    : settings_(std::move(settings)),
      pictures_(settings_.maxKeptPictureBytes),
      glyphs_(settings_.maxKeptGlyphBytes) {
    std::string emojiError;
    {
        // TTF_Init counts its callers, so several sources may live side by side.
        std::lock_guard lock(fontLock());
        ttfReady_ = TTF_Init() == 0;
        if (!ttfReady_) ttfError_ = "the font library could not start: " + sdlError();
        if (ttfReady_) emojiFont(emojiError);
    }
    // Logged after the font lock is released, so other sources need not wait for the log.
    if (!emojiError.empty())
        engine::logWarning("Media: " + emojiError + "; emoji are drawn as plain shapes");
    ensureImageLibrary();
}

void SdlMediaSource::clearKeptPictures() {
    // Textures are shared pointers, so pictures already handed out stay valid; open fonts are kept
    // as well.
    pictures_.clear();
    glyphs_.clear();
}

SdlMediaSource::~SdlMediaSource() {
    std::lock_guard lock(fontLock());
    // Fonts must be closed before TTF_Quit, which may shut down the library they belong to.
    // TTF_Quit is called only to match a TTF_Init that succeeded.
    for (auto& [size, font] : textFonts_) TTF_CloseFont(font);
    if (emojiFont_) TTF_CloseFont(emojiFont_);
    if (ttfReady_) TTF_Quit();
}

// The font returned stays owned by textFonts_ and must not be used after the font lock is
// released, since another thread's call may close it. On failure the result is null and `error` is
// set.
TTF_Font* SdlMediaSource::textFont(int pixelSize, std::string& error) {
    if (auto it = textFonts_.find(pixelSize); it != textFonts_.end()) return it->second;
    // With 24 sizes open, a request for a 25th closes them all. No font is in use at that moment,
    // because the caller holds the lock and has not yet been given one.
    if (textFonts_.size() >= kMaxCachedFontSizes) {
        for (auto& [size, font] : textFonts_) TTF_CloseFont(font);
        textFonts_.clear();
    }
    TTF_Font* font = TTF_OpenFont(settings_.textFont.c_str(), pixelSize);
    if (!font) {
        error = "the text font " + settings_.textFont.string() + " could not be opened: " + sdlError();
        return nullptr;
    }
    // Affects texts with line breaks, which renderText draws with the wrapped call: their lines
    // are centred against each other.
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    textFonts_[pixelSize] = font;
    return font;
}

TTF_Font* SdlMediaSource::emojiFont(std::string& error) {
    if (emojiFont_) return emojiFont_;
    // The stored error also marks that opening was tried, so later calls return the same message
    // without going back to the disk.
    if (emojiFontError_.empty()) {
        emojiFont_ = TTF_OpenFont(settings_.emojiFont.c_str(), settings_.emojiFontSize);
        if (!emojiFont_)
            emojiFontError_ =
                "the emoji font " + settings_.emojiFont.string() + " could not be opened: " + sdlError();
    }
    error = emojiFontError_;
    return emojiFont_;
}

// The circle is pixelSize across. Fill and outline hash the same text, so they share a hue and
// differ only in brightness. The outline is a twentieth of the size but at least one pixel: 3.2 at
// size 64, 1 at size 10.
ImageResult SdlMediaSource::emojiShape(const std::string& utf8, int pixelSize) {
    engine::ShapeDesc shape;
    shape.kind = engine::ShapeKind::Circle;
    shape.radius = pixelSize / 2.0f;
    shape.fill = emojiShapeColour(utf8, 0.92f);
    shape.outline = emojiShapeColour(utf8, 0.55f);
    shape.outlineWidth = std::max(1.0f, pixelSize / 20.0f);
    return {engine::rasteriseShape(shape), {}};
}

bool SdlMediaSource::keepsText(const std::string& utf8, int pixelSize, engine::Color color) {
    // Must build the same key as renderText; nothing is drawn on a miss.
    return pictures_.find(textKey(utf8, pixelSize, color)) != nullptr;
}

bool SdlMediaSource::keepsEmoji(const std::string& utf8, int pixelSize) {
    return pictures_.find(emojiKey(utf8, pixelSize)) != nullptr;
}

// Cheap refusals come first, then the cache, then the font lock. Two threads that miss on the same
// key may both draw it, which costs time but gives the same picture.
ImageResult SdlMediaSource::renderText(const std::string& utf8, int pixelSize, engine::Color color) {
    const std::string what = "text \"" + utf8 + "\"";
    if (utf8.empty()) return ImageResult::fail("cannot render empty text");
    if (pixelSize < 1 || pixelSize > engine::kMaxGlyphSize)
        return ImageResult::fail(what + ": font size " + std::to_string(pixelSize) + " is out of range");
    if (auto fail = tooLargeToDraw(utf8, pixelSize)) return *fail;
    if (!ttfReady_) return ImageResult::fail(what + ": " + ttfError_);
    SDL_Color fg{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    const std::string key = textKey(utf8, pixelSize, color);
    // Looked up without the font lock, so a kept picture does not wait for a slow render on
    // another thread.
    if (auto kept = pictures_.find(key)) return {kept, {}};
    ImageResult made;
    {
        std::lock_guard lock(fontLock());
        std::string error;
        TTF_Font* font = textFont(pixelSize, error);
        if (!font) return ImageResult::fail(what + ": " + error);
        // The plain call draws a single line and does not break at '\n'. A wrap width of 0 makes
        // the wrapped call break at newlines only.
        SDL_Surface* s = utf8.find('\n') != std::string::npos
                             ? TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), fg, 0)
                             : TTF_RenderUTF8_Blended(font, utf8.c_str(), fg);
        made = surfaceToTexture(s, "cannot render " + what);
    }
    // Failures are not kept, so the next request tries again.
    if (made) pictures_.put(key, made.image);
    return made;
}

// Asking for one emoji at 32 and then at 64 draws the glyph once and scales it twice, as long as
// glyphs_ still holds it.
ImageResult SdlMediaSource::renderEmoji(const std::string& utf8, int pixelSize) {
    const std::string what = "emoji \"" + utf8 + "\"";
    if (utf8.empty()) return ImageResult::fail("cannot render an empty emoji");
    if (pixelSize < 1 || pixelSize > engine::kMaxGlyphSize)
        return ImageResult::fail(what + ": size " + std::to_string(pixelSize) + " is out of range");
    if (auto fail = tooLargeToDraw(utf8, pixelSize)) return *fail;
    if (!ttfReady_) return ImageResult::fail(what + ": " + ttfError_);
    const std::string key = emojiKey(utf8, pixelSize);
    if (auto kept = pictures_.find(key)) return {kept, {}};
    std::shared_ptr<Texture> glyph = glyphs_.find(utf8);
    if (!glyph) {
        ImageResult drawn;
        {
            std::lock_guard lock(fontLock());
            std::string error;
            TTF_Font* font = emojiFont(error);
            // The plain shape goes into neither cache, so keepsEmoji does not start answering true
            // because of it.
            if (!font) return emojiShape(utf8, pixelSize);
            // Colour glyphs keep their own colours; white leaves them untouched.
            drawn = surfaceToTexture(TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}),
                                     "cannot render " + what);
        }
        if (!drawn) return drawn;
        if (!anyVisible(*drawn.image))
            return ImageResult::fail("cannot render " + what + ": the emoji font has no picture for it");
        // Done before the glyph is kept, so it happens once per drawing and every size is scaled
        // from straight alpha.
        unpremultiply(*drawn.image);
        glyph = drawn.image;
        glyphs_.put(utf8, glyph);
    }
    const Texture& t = *glyph;
    // Keeps the glyph's proportions: one of 136 by 128 at size 32 becomes 34 wide. A very narrow
    // glyph still gets one pixel. The height cannot be zero, since surfaceToTexture refuses such
    // pictures.
    int width = std::max(1, static_cast<int>(std::lround(double(t.width()) * pixelSize / t.height())));
    auto picture = engine::resampleTexture(t, width, pixelSize);
    pictures_.put(key, picture);
    return {picture, {}};
}

ImageResult SdlMediaSource::loadPng(const std::filesystem::path& file) {
    const std::string name = file.generic_string();
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return ImageResult::fail("cannot read " + name + ": " + ec.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > settings_.maxPngBytes)
        return ImageResult::fail("cannot read " + name + ": the file is larger than " +
                                 std::to_string(settings_.maxPngBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken gives a short read and fails here. An empty file
    // passes with no bytes and is reported by decodePng.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return ImageResult::fail("cannot read " + name);
    return decodePng(bytes, name);
}

ImageResult SdlMediaSource::decodePng(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.empty()) return ImageResult::fail(name + ": the file is empty");
    // SDL takes the length as an int; a larger one would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return ImageResult::fail(name + ": the file is too large");
    // Reads the caller's bytes in place without copying them, so they must stay alive until the
    // stream is closed below.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return ImageResult::fail(name + ": " + sdlError());
    // IMG_Load would take any format it knows; only PNG is asked for.
    if (!IMG_isPNG(rw)) {
        SDL_RWclose(rw);
        return ImageResult::fail(name + ": not a PNG file");
    }
    // IMG_isPNG puts the stream back where it was, so decoding starts at the signature. The loader
    // leaves the stream open, and the surface does not depend on it afterwards.
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    return surfaceToTexture(s, "cannot decode " + name);
}

// Returns an empty string on success, otherwise the error. Each failure after the temporary file
// is named also tries to remove it.
std::string SdlMediaSource::savePng(const Texture& image, const std::filesystem::path& file) {
    const std::string name = file.generic_string();
    if (image.width() <= 0 || image.height() <= 0) return "cannot write " + name + ": the picture is empty";
    // Our own encoder: a fast compression, the same bytes for the same picture.
    const std::vector<std::uint8_t> bytes = engine::encodePng(image);

    // Written beside the target and renamed into place, so a reader never sees
    // half a file and a crash leaves the old one whole.
    static std::atomic<unsigned> serial{0};
    // The temporary name stays in the target's folder, since a rename replaces a file in one step
    // only within one file system. The process id separates processes and the counter separates
    // calls: "a.png.tmp-4711-0".
    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    std::error_code ec;
    if (std::string error = writeWhole(temp, bytes); !error.empty()) {
        std::filesystem::remove(temp, ec);
        return "cannot write " + name + ": " + error;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on a file whose contents were never stored.
    if (!syncPath(temp, false)) {
        std::string why = std::strerror(errno);
        std::filesystem::remove(temp, ec);
        return "cannot write " + name + ": " + why;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // A separate code, so that the removal does not overwrite the rename error reported below.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return "cannot write " + name + ": " + ec.message();
    }
    // A bare name such as "a.png" has an empty parent path, which open would refuse; "." names the
    // same folder.
    std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    syncPath(folder, true);  // the rename is done; a failed folder sync only weakens durability
    return {};
}

}  // namespace media
