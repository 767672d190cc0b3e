#pragma once
// Sprites as data. A sprite description in a JSON file is one of
//   {"emoji": "🍎", "size": 256}
//   {"text": "A", "size": 120, "color": "#202020"}
//   {"shape": "rect" | "roundRect" | "circle" | "ellipse" | "polygon",
//    "width", "height", "radius", "points", "fill", "outline", "outlineWidth"}
//   {"png": "sprites/foo.png"}          (a path under the assets folder)
// each with optional "ppu" (pixels per world unit, 100) and "pivot" ([x, y],
// normalised, y up, [0.5, 0.5]). Colours are "#RRGGBB", "#RRGGBBAA" or
// [r, g, b(, a)] with channels 0..1. See docs/sprite-format.md.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/media_source.h"
#include "platform/engine/render/shape_raster.h"
#include "platform/engine/render/sprite.h"

namespace engine {

enum class SpriteSource { Emoji, Text, Shape, Png };

inline constexpr int kDefaultEmojiSize = 128;
inline constexpr int kDefaultTextSize = 64;
// Most corners of a polygon, and most work for one, reckoned as its corners
// times its picture's pixels. Drawing now costs about the pixels plus the
// edges' lengths (bench/shape_raster_bench.cpp); the bound stays, as asset
// files are checked against it.
inline constexpr std::size_t kMaxPolygonPoints = 256;
inline constexpr std::uint64_t kMaxPolygonWork = std::uint64_t(1) << 28;

struct SpriteDesc {
    SpriteSource source = SpriteSource::Shape;
    // The emoji or the text (UTF-8).
    std::string text;
    // Png: the file, relative to the assets folder.
    std::string png;
    // Emoji: picture height; text: font size; both in pixels.
    int size = 0;
    // Text colour.
    Color color = Color::black();
    ShapeDesc shape;
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    Vec2 pivot{0.5f, 0.5f};

    bool operator==(const SpriteDesc&) const = default;
};

// Parses a description; on failure returns nothing and sets `error` to
// "<file>: <field path>: <what is wrong>".
std::optional<SpriteDesc> parseSpriteDesc(const nlohmann::json& value, std::string_view file,
                                          std::string_view fieldPath, std::string& error);
// The same for parsers that read a sprite inside their own data: throws
// FieldError (field_reader.h) naming the field.
SpriteDesc readSpriteDesc(const nlohmann::json& value, const std::string& fieldPath);
// The canonical JSON form; parsing it gives the same description back.
nlohmann::json spriteDescToJson(const SpriteDesc& desc);

// Accepts only a relative path that stays inside the folder it is joined to
// (no root, no "..", no backslash); returns the reason when it refuses.
std::optional<std::string> checkAssetPath(std::string_view path);

struct SpriteContext {
    // Text, emoji and PNG go through it. Null means the engine's installed
    // source, looked up when the sprite is made: set it explicitly for work
    // done off the main thread.
    MediaSource* media = nullptr;
    // The folder that "png" paths are relative to.
    std::filesystem::path assetsRoot = "assets";
};

struct SpriteResult {
    std::shared_ptr<Sprite> sprite;
    std::string error;
    explicit operator bool() const { return sprite != nullptr; }
};

// Draws the picture a description asks for. Safe on a worker thread when the
// media source is. Shapes are drawn once per process and shared by every level
// that asks for the same one (shapePictures()); text and emoji are the media
// source's to keep; PNG files are read every time, so that an edited file shows.
SpriteResult makeSprite(const SpriteDesc& desc, const SpriteContext& context = {});

// Makes the pictures of many descriptions at once, spread over a few threads,
// and keeps them where makeSprite() finds them (shapes in shapePictures(),
// text and emoji with the media source), so that the sprites a file asks for
// one by one afterwards come ready. PNG files, read every time, are left to
// makeSprite(), and so are text and emoji when the media source keeps no
// pictures; a picture that cannot be drawn is reported by makeSprite() when
// the file asks for it. Returns when every picture is made. Safe where
// makeSprite() is.
void warmSprites(std::vector<SpriteDesc> descs, const SpriteContext& context = {});

// Most bytes of shape pictures kept between levels.
inline constexpr std::size_t kShapePictureBytes = std::size_t(96) << 20;
class PictureCache;
// The shape pictures kept, by everything that decides their pixels.
PictureCache& shapePictures();

}  // namespace engine
