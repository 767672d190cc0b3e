/*
 * Turns JSON descriptions of sprites into checked SpriteDesc values, writes them back, and makes
 * sprites from them. readSpriteDesc() reads through an ObjectReader and throws FieldError at the
 * first bad field; parseSpriteDesc() turns that into an error string. makeSprite() draws shapes
 * through the process-wide shapePictures() cache and leaves glyphs and PNG files to a MediaSource.
 * warmSprites() runs makeSprite() on several threads ahead of need and throws the sprites away:
 * what later calls gain is the pictures kept meanwhile.
 */
#include "platform/engine/render/sprite_desc.h"

#include "platform/engine/render/picture_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <nlohmann/json.hpp>

#include "platform/engine/assets/catalogue.h"
#include "platform/engine/assets/field_reader.h"
#include "platform/engine/render/media_source.h"

namespace engine {

using nlohmann::json;

namespace {

// One table serves both reading and writing. A kind without a row here would be refused by
// readShape() as unknown and written by shapeName() as "rect".
struct ShapeName {
    const char* name;
    ShapeKind kind;
};
constexpr ShapeName kShapeNames[] = {{"rect", ShapeKind::Rect},
                                     {"roundRect", ShapeKind::RoundRect},
                                     {"circle", ShapeKind::Circle},
                                     {"ellipse", ShapeKind::Ellipse},
                                     {"polygon", ShapeKind::Polygon}};

const char* shapeName(ShapeKind kind) {
    for (const auto& s : kShapeNames)
        if (s.kind == kind) return s.name;
    return "rect";
}

float positiveSize(ObjectReader& r, std::string_view key) {
    float v = r.number(key);
    if (!(v > 0) || v > kMaxShapeSide)
        throw FieldError(r.pathOf(key), "must be more than 0 and at most " + std::to_string(kMaxShapeSide));
    return v;
}

int glyphSize(ObjectReader& r, int fallback) {
    int v = r.integer("size", fallback);
    if (v < 1 || v > kMaxGlyphSize)
        throw FieldError(r.pathOf("size"), "must be from 1 to " + std::to_string(kMaxGlyphSize));
    return v;
}

// Each line and size may be fine while all of them together are not.
void checkGlyphArea(ObjectReader& r, std::string_view key, const std::string& text, int size) {
    // This runs while the description is read, before makeSprite() asks for the picture, so an
    // oversized text is refused without being drawn. `key` only names the field the error points
    // to.
    TextPictureSize picture = reckonTextPicture(text, size);
    if (picture.area <= kMaxTextPictureArea) return;
    throw FieldError(r.pathOf(key), std::to_string(picture.lines) + " lines of up to " +
                                        std::to_string(picture.widest) + " characters at size " +
                                        std::to_string(size) + " would make a picture of about " +
                                        std::to_string(picture.area) + " pixels (at most " +
                                        std::to_string(kMaxTextPictureArea) + ")");
}

void readShape(ObjectReader& r, ShapeDesc& shape) {
    std::string kind = r.string("shape");
    bool known = false;
    for (const auto& s : kShapeNames) {
        if (kind == s.name) {
            shape.kind = s.kind;
            known = true;
        }
    }
    if (!known)
        throw FieldError(r.pathOf("shape"),
                         "unknown shape \"" + kind + "\" (expected rect, roundRect, circle, ellipse or polygon)");

    switch (shape.kind) {
        case ShapeKind::Rect:
        case ShapeKind::Ellipse:
            shape.width = positiveSize(r, "width");
            shape.height = positiveSize(r, "height");
            break;
        case ShapeKind::RoundRect: {
            shape.width = positiveSize(r, "width");
            shape.height = positiveSize(r, "height");
            shape.radius = r.number("radius");
            // The two corners along the shorter side may at most meet: a 40 by 20 rectangle takes
            // a radius up to 10.
            float most = std::min(shape.width, shape.height) / 2;
            if (shape.radius < 0 || shape.radius > most)
                throw FieldError(r.pathOf("radius"), "corner radius must be from 0 to half the smaller side");
            break;
        }
        case ShapeKind::Circle:
            shape.radius = r.number("radius");
            if (!(shape.radius > 0) || shape.radius * 2 > kMaxShapeSide)
                throw FieldError(r.pathOf("radius"),
                                 "must be more than 0 and at most " + std::to_string(kMaxShapeSide / 2));
            break;
        case ShapeKind::Polygon: {
            const json& pts = r.require("points");
            std::string at = r.pathOf("points");
            if (!pts.is_array() || pts.size() < 3)
                throw FieldError(at, "expected an array of at least 3 points [x, y]");
            if (pts.size() > kMaxPolygonPoints)
                throw FieldError(at, "at most " + std::to_string(kMaxPolygonPoints) + " points, found " +
                                         std::to_string(pts.size()));
            for (std::size_t i = 0; i < pts.size(); ++i) shape.points.push_back(readVec2(pts[i], fieldPath(at, i)));
            Vec2 lo = shape.points[0], hi = shape.points[0];
            for (Vec2 p : shape.points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            // Shoelace sum, with j trailing i by one and starting at the last point to close the
            // outline. (0,0), (10,0), (10,10) gives 100, twice the area of 50. The sign depends on
            // the winding, so only the magnitude is tested.
            double twiceArea = 0;
            for (std::size_t i = 0, j = shape.points.size() - 1; i < shape.points.size(); j = i++)
                twiceArea += double(shape.points[j].x) * shape.points[i].y - double(shape.points[i].x) * shape.points[j].y;
            if (std::fabs(twiceArea) < 1e-3) throw FieldError(at, "the points enclose no area");
            if (hi.x - lo.x > kMaxShapeSide || hi.y - lo.y > kMaxShapeSide)
                throw FieldError(at, "the polygon is larger than " + std::to_string(kMaxShapeSide) + " pixels");
            int w = 0, h = 0;
            shapePictureSize(shape, w, h);
            // The cost of drawing is taken as points times pixels: 100 points on a 200x300 picture
            // count as 6,000,000. The cast comes first so that the whole product is reckoned in 64
            // bits and not in int.
            if (std::uint64_t(shape.points.size()) * w * h > kMaxPolygonWork)
                throw FieldError(at, std::to_string(shape.points.size()) + " points on a " + std::to_string(w) + "x" +
                                         std::to_string(h) +
                                         " picture are too many to draw (points times pixels must be at most " +
                                         std::to_string(kMaxPolygonWork) + ")");
            break;
        }
    }
    // Fields that belong to other shapes are refused by finish(): a circle
    // with a width is more likely a mistake than a wish.
    shape.fill = r.color("fill", Color::white());
    if (const json* outline = r.optional("outline")) {
        shape.outline = readColor(*outline, r.pathOf("outline"));
        shape.outlineWidth = r.number("outlineWidth", 1);
        if (!(shape.outlineWidth > 0) || shape.outlineWidth > kMaxShapeSide)
            throw FieldError(r.pathOf("outlineWidth"), "must be more than 0");
    } else if (r.has("outlineWidth")) {
        throw FieldError(r.pathOf("outlineWidth"), "given without an outline colour");
    }
}

json colorJson(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

// Judges the text of the path alone, without touching the disk, and returns the reason it is
// refused, or nothing when it passes. The reasons are phrased to follow the quoted path in
// makeSprite()'s message.
std::optional<std::string> checkAssetPath(std::string_view path) {
    if (path.empty()) return "must not be empty";
    // Refused on every platform: where the backslash is no separator, "a\..\b.png" would count as
    // a single part and slip by the ".." test below.
    if (path.find('\\') != std::string_view::npos) return "use / between folders, not \\";
    if (path.find('\0') != std::string_view::npos) return "holds a NUL character";
    std::filesystem::path p{std::string(path)};
    // On Windows "C:a.png" has a root name and "/a.png" a root directory though neither is
    // absolute, so all three are asked. Joined to the assets root, a rooted path could replace it.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return "must be relative to the assets folder";
    for (const auto& part : p) {
        // Whole parts are compared, so "a/../b.png" is refused while "a..b.png" is a plain file
        // name.
        if (part == "..") return "must not leave the assets folder (\"..\")";
    }
    return std::nullopt;
}

SpriteDesc readSpriteDesc(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    SpriteDesc d;
    int kinds = r.has("emoji") + r.has("text") + r.has("shape") + r.has("png");
    if (kinds != 1)
        throw FieldError(path, kinds == 0 ? "expected one of emoji, text, shape or png"
                                          : "give only one of emoji, text, shape or png");
    if (r.has("emoji")) {
        d.source = SpriteSource::Emoji;
        d.text = r.string("emoji");
        if (d.text.empty()) throw FieldError(r.pathOf("emoji"), "must not be empty");
        d.size = glyphSize(r, kDefaultEmojiSize);
        checkGlyphArea(r, "emoji", d.text, d.size);
    } else if (r.has("text")) {
        d.source = SpriteSource::Text;
        d.text = r.string("text");
        if (d.text.empty()) throw FieldError(r.pathOf("text"), "must not be empty");
        d.size = glyphSize(r, kDefaultTextSize);
        checkGlyphArea(r, "text", d.text, d.size);
        d.color = r.color("color", Color::black());
    } else if (r.has("png")) {
        d.source = SpriteSource::Png;
        d.png = r.string("png");
        if (auto why = checkAssetPath(d.png)) throw FieldError(r.pathOf("png"), *why);
    } else {
        d.source = SpriteSource::Shape;
        readShape(r, d.shape);
    }
    d.pixelsPerUnit = r.number("ppu", kDefaultPixelsPerUnit);
    if (!(d.pixelsPerUnit > 0)) throw FieldError(r.pathOf("ppu"), "must be more than 0");
    d.pivot = r.vec2("pivot", {0.5f, 0.5f});
    // Runs last, once the fields that belong to the chosen kind have been asked for: a "color"
    // beside an emoji was never read and is refused here.
    r.finish();
    return d;
}

std::optional<SpriteDesc> parseSpriteDesc(const json& value, std::string_view file, std::string_view path,
                                          std::string& error) {
    try {
        return readSpriteDesc(value, std::string(path));
    } catch (const FieldError& e) {
        error = file.empty() ? std::string(e.what()) : std::string(file) + ": " + e.what();
        return std::nullopt;
    }
}

// Writes only the fields readSpriteDesc() accepts for the kind, since a stray one would be refused
// on reading back: a circle gets a radius but no width, and outlineWidth goes out only with an
// outline. Size, fill, ppu and pivot are written even at their defaults.
json spriteDescToJson(const SpriteDesc& d) {
    json j = json::object();
    switch (d.source) {
        case SpriteSource::Emoji:
            j["emoji"] = d.text;
            j["size"] = d.size;
            break;
        case SpriteSource::Text:
            j["text"] = d.text;
            j["size"] = d.size;
            j["color"] = colorJson(d.color);
            break;
        case SpriteSource::Png:
            j["png"] = d.png;
            break;
        case SpriteSource::Shape: {
            const ShapeDesc& s = d.shape;
            j["shape"] = shapeName(s.kind);
            if (s.kind == ShapeKind::Polygon) {
                json pts = json::array();
                for (Vec2 p : s.points) pts.push_back({p.x, p.y});
                j["points"] = pts;
            } else if (s.kind != ShapeKind::Circle) {
                j["width"] = s.width;
                j["height"] = s.height;
            }
            if (s.kind == ShapeKind::Circle || s.kind == ShapeKind::RoundRect) j["radius"] = s.radius;
            j["fill"] = colorJson(s.fill);
            if (s.outline) {
                j["outline"] = colorJson(*s.outline);
                j["outlineWidth"] = s.outlineWidth;
            }
            break;
        }
    }
    j["ppu"] = d.pixelsPerUnit;
    j["pivot"] = {d.pivot.x, d.pivot.y};
    return j;
}

PictureCache& shapePictures() {
    // Never destroyed: its pictures go with the process. Handing tens of
    // megabytes back one picture at a time was most of the game's exit.
    static PictureCache* const cache = new PictureCache(kShapePictureBytes);
    return *cache;
}

namespace {

// Every field that decides a shape's pixels, bit for bit.
std::string shapeKey(const ShapeDesc& s) {
    // Fields are added one by one because the bytes of the points container itself are not the
    // points. A new field that changes the picture must be added here, or two different shapes
    // would share one picture.
    std::string key;
    auto add = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    add(static_cast<int>(s.kind));
    add(s.width);
    add(s.height);
    add(s.radius);
    add(s.fill);
    // The flag tells a shape without an outline from one whose outline is the clear colour; both
    // put the same colour bytes in the key on the next line.
    add(s.outline.has_value());
    add(s.outline.value_or(Color::clear()));
    add(s.outlineWidth);
    add(s.points.size());
    for (Vec2 p : s.points) add(p);
    return key;
}

// Equal shapes share one texture while the cache keeps it; pivot and pixels-per-unit are not in
// the key, as they belong to the sprite. Nothing is held between find() and put(), so two threads
// that miss at once both draw the shape.
std::shared_ptr<Texture> shapePicture(const ShapeDesc& shape) {
    const std::string key = shapeKey(shape);
    if (auto kept = shapePictures().find(key)) return kept;
    auto made = rasteriseShape(shape);
    shapePictures().put(key, made);
    return made;
}

}  // namespace

SpriteResult makeSprite(const SpriteDesc& d, const SpriteContext& context) {
    MediaSource& media = context.media ? *context.media : mediaSource();
    ImageResult image;
    switch (d.source) {
        case SpriteSource::Shape:
            image.image = shapePicture(d.shape);
            break;
        case SpriteSource::Emoji:
            image = media.renderEmoji(d.text, d.size);
            break;
        case SpriteSource::Text:
            image = media.renderText(d.text, d.size, d.color);
            break;
        case SpriteSource::Png: {
            // Checked again because a SpriteDesc may be filled in by code that never went through
            // readSpriteDesc().
            if (auto why = checkAssetPath(d.png)) return {nullptr, "png \"" + d.png + "\" " + *why};
            const std::filesystem::path file = context.assetsRoot / d.png;
            std::error_code ec;
            // A missing file is the media source's to report; one that is there
            // is read from where it really is, never through a link out of the folder.
            if (!std::filesystem::exists(file, ec)) {
                image = media.loadPng(file);
                break;
            }
            std::string why;
            auto real = realPathInside(resolvedFolder(context.assetsRoot), d.png, why);
            if (!real) return {nullptr, "png \"" + d.png + "\": " + why};
            image = media.loadPng(*real);
            break;
        }
    }
    if (!image) return {nullptr, image.error.empty() ? "no picture was made" : image.error};
    return {std::make_shared<Sprite>(image.image, image.image->bounds(), d.pivot, d.pixelsPerUnit), {}};
}

namespace {

// About how many pixels a description's picture has: the larger go first, so
// that the threads finish together.
double pictureArea(const SpriteDesc& d) {
    switch (d.source) {
        case SpriteSource::Shape:
            if (d.shape.kind == ShapeKind::Circle) return 4.0 * d.shape.radius * d.shape.radius;
            if (d.shape.kind == ShapeKind::Polygon) {
                // The box starts at the origin, so it also covers the span from there to the
                // points: corners (5,5) and (15,25) give 15 by 25. Only the order of the work
                // rests on this figure, not the picture.
                float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                for (Vec2 p : d.shape.points) {
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
                return double(x1 - x0) * (y1 - y0);
            }
            return double(d.shape.width) * d.shape.height;
        case SpriteSource::Emoji:
            return double(d.size) * d.size;
        case SpriteSource::Text:
            // Takes each byte as 0.6 of the size wide, all on one line: 4 bytes at size 20 come to
            // 960.
            return double(d.size) * d.size * 0.6 * static_cast<double>(d.text.size());
        case SpriteSource::Png:
            return 0;
    }
    return 0;
}

// Threads beside the caller's that one warm-up may use.
constexpr unsigned kMaxWarmHelpers = 5;

}  // namespace

// Returns only when all the drawing is done. The list is taken by value because it is filtered and
// moved from here, which leaves the caller's own list as it was.
void warmSprites(std::vector<SpriteDesc> descs, const SpriteContext& context) {
    // The caller's own media source, looked up here, on the caller's thread.
    SpriteContext fixed = context;
    if (!fixed.media) fixed.media = &mediaSource();
    MediaSource& media = *fixed.media;
    const bool glyphsKept = media.keepsPictures();
    // Left out: what makeSprite() would not keep, and what is kept already.
    std::erase_if(descs, [&](const SpriteDesc& d) {
        switch (d.source) {
            case SpriteSource::Shape:
                return shapePictures().find(shapeKey(d.shape)) != nullptr;
            case SpriteSource::Emoji:
                return !glyphsKept || media.keepsEmoji(d.text, d.size);
            case SpriteSource::Text:
                return !glyphsKept || media.keepsText(d.text, d.size, d.color);
            case SpriteSource::Png:
                return true;
        }
        return true;
    });
    std::vector<SpriteDesc> todo;
    todo.reserve(descs.size());
    // Duplicates go, since two threads could otherwise draw the same picture at once. The first of
    // each is kept.
    for (SpriteDesc& d : descs)
        if (std::find(todo.begin(), todo.end(), d) == todo.end()) todo.push_back(std::move(d));
    if (todo.size() < 2) {
        // One picture gains nothing from another thread: makeSprite() draws it.
        return;
    }
    std::stable_sort(todo.begin(), todo.end(),
                     [](const SpriteDesc& a, const SpriteDesc& b) { return pictureArea(a) > pictureArea(b); });
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < todo.size();) {
            // An exception that left a thread's function would end the process through
            // std::terminate().
            try {
                (void)makeSprite(todo[i], fixed);
            } catch (...) {
                // The sprite is made again where it is asked for, and fails there.
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown; with 2 as the floor, cores -
    // 1 is at least 1. Ten pictures on 4 cores give min(9, 3, 5) = 3 helpers, the caller being the
    // fourth worker.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>({todo.size() - 1, cores - 1, kMaxWarmHelpers});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no thread to be had: the ones there are (and this one) do the work
        }
    }
    work();
    for (std::thread& t : threads) t.join();
}

}  // namespace engine
