/*
 * Makes white pictures whose alpha is a sprite's alpha, grown by a radius for outlines, and keeps
 * them between frames. Both public calls go through get(), which returns the kept picture while
 * the source's revision stands, redoes a window around the dirty region when one is known, and
 * otherwise redoes the whole. Growing is done by dilateAlpha(): a square pass along each axis,
 * then steps of a cross. endFrame() advances the frame count that get() stamps on entries, and
 * drops the stale ones.
 */
#include "platform/engine/render/look_cache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Max of each pixel's neighbours within `radius` along one axis.
void maxAlongAxis(std::vector<std::uint8_t>& a, int w, int h, int radius, bool horizontal) {
    if (radius <= 0) return;
    // Results are written back in place, so the line is copied first; otherwise a grown value
    // would be read by the next pixel and spread far beyond the radius.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(horizontal ? w : h));
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> std::uint8_t& {
            return horizontal ? a[static_cast<std::size_t>(l) * w + i] : a[static_cast<std::size_t>(i) * w + l];
        };
        for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = at(i);
        for (int i = 0; i < length; ++i) {
            std::uint8_t m = 0;
            // The window is cut off at the line's ends, and the search stops early at 255, as
            // nothing can exceed it.
            for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius) && m < 255; ++k)
                m = std::max(m, line[static_cast<std::size_t>(k)]);
            at(i) = m;
        }
    }
}

// One step of growth by the 3 × 3 cross.
void growByCross(std::vector<std::uint8_t>& a, int w, int h) {
    // Reads come from this copy, so one call grows by exactly one pixel whatever the scan order.
    std::vector<std::uint8_t> in = a;
    auto px = [&](int x, int y) { return in[static_cast<std::size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t m = px(x, y);
            if (x > 0) m = std::max(m, px(x - 1, y));
            if (x + 1 < w) m = std::max(m, px(x + 1, y));
            if (y > 0) m = std::max(m, px(x, y - 1));
            if (y + 1 < h) m = std::max(m, px(x, y + 1));
            a[static_cast<std::size_t>(y) * w + x] = m;
        }
}

std::vector<std::uint8_t> alphaOf(const Texture& t, IntRect r) {
    // The rectangle must lie inside the texture, as the reads below are unchecked; get() clips it
    // beforehand.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(r.width) * r.height);
    auto px = t.pixels();
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            out[static_cast<std::size_t>(y) * r.width + x] =
                px[static_cast<std::size_t>(r.y + y) * t.width() + r.x + x].a;
    return out;
}

IntRect intersect(IntRect a, IntRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch share no pixel: x 0..4 and x 4..8 give x0 = x1 = 4, hence an
    // empty result.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

IntRect grow(IntRect r, int by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

}  // namespace

std::vector<std::uint8_t> dilateAlpha(const std::vector<std::uint8_t>& source, int w, int h, int radius) {
    radius = std::max(radius, 0);
    // The padding leaves room for the full growth on each side, so no part of it is cut at the
    // border.
    const int pw = w + 2 * radius, ph = h + 2 * radius;
    std::vector<std::uint8_t> a(static_cast<std::size_t>(pw) * ph, 0);
    for (int y = 0; y < h; ++y)
        std::copy_n(&source[static_cast<std::size_t>(y) * w], w,
                    &a[static_cast<std::size_t>(y + radius) * pw + radius]);
    // A square of half-side s grown by a diamond of radius d is an octagon; with
    // s ≈ 0.414 r and d = r - s its corners sit on the circle of radius r.
    int square = static_cast<int>(std::lround(radius * 0.41421356));
    // Rows then columns together give the maximum over a full square. For radius 6, square is 2
    // and four cross steps follow, reaching 2 + 4 = 6 along the axes and (4, 4), about 5.7 away,
    // on the diagonal.
    maxAlongAxis(a, pw, ph, square, true);
    maxAlongAxis(a, pw, ph, square, false);
    for (int i = 0; i < radius - square; ++i) growByCross(a, pw, ph);
    return a;
}

std::shared_ptr<Texture> LookCache::silhouette(const std::shared_ptr<Texture>& source, IntRect rect) {
    return get(source, rect, 0);
}

std::shared_ptr<Texture> LookCache::outline(const std::shared_ptr<Texture>& source, IntRect rect, int radius) {
    return get(source, rect, std::max(radius, 1));
}

std::shared_ptr<Texture> LookCache::get(const std::shared_ptr<Texture>& source, IntRect rect, int radius) {
    if (!source) return nullptr;
    // Clipping before the key is built lets rectangles that cover the same pixels share one entry.
    rect = clipToTexture(*source, rect);
    if (rect.empty()) return nullptr;
    Key key{source->id(), rect.x, rect.y, rect.width, rect.height, radius};
    // A missing key makes an empty entry here, which the null picture below marks as new.
    Entry& e = entries_[key];
    e.lastUsed = frame_;
    const int pw = rect.width + 2 * radius, ph = rect.height + 2 * radius;

    IntRect changed = intersect(source->dirtyRegion(), rect);
    if (e.picture && e.revision == source->revision()) return e.picture;
    if (!e.picture || changed.empty()) {
        // New, or changed without a record of where: make it whole.
        auto alpha = dilateAlpha(alphaOf(*source, rect), rect.width, rect.height, radius);
        std::vector<Rgba8> px(alpha.size());
        for (std::size_t i = 0; i < alpha.size(); ++i) px[i] = {255, 255, 255, alpha[i]};
        if (!e.picture) {
            e.picture = std::make_shared<Texture>(pw, ph, std::move(px));
            e.picture->setFilter(source->filter());
        } else {
            // The existing Texture object is refilled rather than replaced, so those already
            // holding it see the new pixels.
            e.picture->setPixels(px);
        }
    } else {
        // Only pixels within `radius` of a change can differ; they depend on
        // sources within 2 × radius of it.
        IntRect local{changed.x - rect.x, changed.y - rect.y, changed.width, changed.height};
        // With radius 2 and a change at x = 10, one pixel wide, the window spans x 6..14 and the
        // update picture columns 10..14, which stand for source columns 8..12.
        IntRect window = intersect(grow(local, 2 * radius), {0, 0, rect.width, rect.height});
        IntRect windowInSource{window.x + rect.x, window.y + rect.y, window.width, window.height};
        auto alpha = dilateAlpha(alphaOf(*source, windowInSource), window.width, window.height, radius);
        const int ww = window.width + 2 * radius;
        // In picture coordinates (the source shifted by the padding).
        IntRect update = intersect({local.x, local.y, local.width + 2 * radius, local.height + 2 * radius},
                                   {0, 0, pw, ph});
        auto out = e.picture->writePixels(update);
        for (int y = update.y; y < update.y + update.height; ++y)
            for (int x = update.x; x < update.x + update.width; ++x) {
                // Both the window's result and the picture are padded by the same radius, so the
                // padding cancels and only the window's origin is subtracted.
                std::uint8_t a = alpha[static_cast<std::size_t>(y - window.y) * ww + (x - window.x)];
                out[static_cast<std::size_t>(y) * pw + x] = {255, 255, 255, a};
            }
    }
    e.source = source;
    // Recorded only once the pixels are made, so the next call with this revision can return
    // early.
    e.revision = source->revision();
    return e.picture;
}

void LookCache::endFrame(int frames) {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With frames = 120, an entry stays while the count is up to 120 past its last use and
        // goes at 121; one whose source is gone goes at once.
        if (it->second.source.expired() || frame_ - it->second.lastUsed > frames)
            it = entries_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
