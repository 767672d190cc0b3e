/*
 * Holds pixels in memory together with what is needed to notice changes to them: an id for each
 * texture, a revision number and a rectangle of changed pixels. The methods here that change
 * pixels go through touch(), which advances the revision and widens the rectangle. New and copied
 * textures start with their whole area marked. resampleTexture() builds a scaled copy in two
 * passes, across and then down, from source weights that axisTaps() works out once for each axis.
 */
#include "platform/engine/render/texture.h"

#include <atomic>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// The counter is atomic so that threads creating textures at once get different ids; relaxed order
// is enough because nothing but uniqueness depends on it. Ids start at 1.
std::uint64_t nextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// pixels_ is sized from width_ and height_, so those two must be declared before it in the class.
Texture::Texture(int width, int height, Rgba8 fill)
    : id_(nextTextureId()),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill),
      dirty_(bounds()) {
    assert(width >= 0 && height >= 0);
}

Texture::Texture(int width, int height, std::vector<Rgba8> pixels)
    : id_(nextTextureId()),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::move(pixels)),
      dirty_(bounds()) {
    assert(pixels_.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    // With asserts compiled out, a vector of the wrong length is cut or padded here, which keeps
    // the indexing by width and height within bounds.
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

// A copy gets an id of its own and is marked as wholly changed, so it is not mistaken for the
// texture it came from.
Texture::Texture(const Texture& other)
    : id_(nextTextureId()),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      filter_(other.filter_),
      dirty_(bounds()) {}

Rgba8 Texture::pixel(int x, int y) const {
    assert(contains(x, y));
    // Asserts vanish in release builds, so this test is what stops an outside read there; it
    // yields a default pixel.
    if (!contains(x, y)) return {};
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::setPixel(int x, int y, Rgba8 value) {
    assert(contains(x, y));
    if (!contains(x, y)) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = value;
    touch({x, y, 1, 1});
}

void Texture::fill(Rgba8 value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
    touch(bounds());
}

// The span covers the whole texture, yet only `touched` is recorded as changed, so the caller must
// keep its writes within that region. The revision advances before the writes happen; a later
// round of writes needs a new call.
std::span<Rgba8> Texture::writePixels(IntRect touched) {
    touch(touched);
    return pixels_;
}

void Texture::setPixels(std::span<const Rgba8> pixels) {
    assert(pixels.size() == pixels_.size());
    // On a length mismatch only the shorter length is copied, and the remaining pixels keep their
    // old values.
    std::copy_n(pixels.begin(), std::min(pixels.size(), pixels_.size()), pixels_.begin());
    touch(bounds());
}

void Texture::touch(IntRect region) {
    // The revision advances even when the region lies wholly outside and adds nothing to the
    // changed area.
    ++revision_;
    dirty_ = IntRect::unite(dirty_, clipToTexture(*this, region));
}

IntRect clipToTexture(const Texture& texture, IntRect region) {
    int x0 = std::clamp(region.x, 0, texture.width());
    int y0 = std::clamp(region.y, 0, texture.height());
    // The far edge is taken from the unclipped x, so a region that starts outside loses the part
    // beyond the border: x = -2 with width 5 becomes 0..3. Negative sizes count as 0.
    int x1 = std::clamp(region.x + std::max(region.width, 0), 0, texture.width());
    int y1 = std::clamp(region.y + std::max(region.height, 0), 0, texture.height());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- resampling

namespace {

// The weights of one output sample add up to 1, apart from rounding, so a flat colour stays
// unchanged.
struct Tap {
    int index;
    float weight;
};

// For each output sample along one axis, the source samples it draws from.
std::vector<std::vector<Tap>> axisTaps(int sourceSize, int targetSize) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(targetSize));
    double scale = static_cast<double>(sourceSize) / targetSize;
    for (int o = 0; o < targetSize; ++o) {
        auto& list = taps[static_cast<std::size_t>(o)];
        if (scale >= 1.0) {
            // Shrinking: average the source span this sample covers.
            double lo = o * scale, hi = (o + 1) * scale;
            // Going from 3 samples to 2, the scale is 1.5 and output 0 covers 0..1.5: source 0
            // weighs 1/1.5, about 0.67, and source 1 weighs 0.5/1.5, about 0.33.
            for (int i = static_cast<int>(std::floor(lo)); i < static_cast<int>(std::ceil(hi)); ++i) {
                double overlap = std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i));
                if (overlap > 0) list.push_back({std::clamp(i, 0, sourceSize - 1), static_cast<float>(overlap / scale)});
            }
        } else {
            // Growing blends the two sources nearest the sample's centre. From 2 to 4, output 1
            // has c = 0.25 and takes 0.75 of source 0 and 0.25 of source 1; output 0 has c =
            // -0.25, and clamping sends both its taps to source 0.
            double c = (o + 0.5) * scale - 0.5;
            int i0 = static_cast<int>(std::floor(c));
            float f = static_cast<float>(c - i0);
            list.push_back({std::clamp(i0, 0, sourceSize - 1), 1 - f});
            list.push_back({std::clamp(i0 + 1, 0, sourceSize - 1), f});
        }
    }
    return taps;
}

// std::lround for the values above, without the library call: the nearest
// whole number, halves away from zero, for every float below 2^23 (checked
// against std::lround over all of them); below 0 it gives 0 or less, as
// std::lround does, which the callers clamp to 0.
long roundHalfAway(float x) {
    const long whole = static_cast<long>(x);
    return whole + (x - static_cast<float>(whole) >= 0.5f);
}

}  // namespace

std::shared_ptr<Texture> resampleTexture(const Texture& source, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int sw = source.width(), sh = source.height();
    // An empty source has no pixel to draw from, and axisTaps() would clamp its indices to a range
    // ending at -1.
    if (sw == 0 || sh == 0) return std::make_shared<Texture>(width, height);

    auto xTaps = axisTaps(sw, width);
    auto yTaps = axisTaps(sh, height);
    auto src = source.pixels();

    // Horizontal pass into premultiplied floats, sh rows × width columns. A
    // clear source pixel adds nothing (its weight is 0), so it is skipped.
    std::vector<float> rows(static_cast<std::size_t>(sh) * width * 4, 0.0f);
    for (int y = 0; y < sh; ++y) {
        const Rgba8* srcRow = src.data() + static_cast<std::size_t>(y) * sw;
        float* outRow = &rows[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            float* out = outRow + static_cast<std::size_t>(x) * 4;
            for (const Tap& t : xTaps[static_cast<std::size_t>(x)]) {
                const Rgba8& p = srcRow[t.index];
                if (p.a == 0) continue;
                // Colours are weighted by alpha so that faint pixels tint the result less. Opaque
                // red averaged evenly with a clear pixel sums to red 127.5 and alpha 0.5; dividing
                // at the end restores red 255 at half alpha.
                float a = p.a / 255.0f * t.weight;
                out[0] += p.r * a;
                out[1] += p.g * a;
                out[2] += p.b * a;
                out[3] += a;
            }
        }
    }

    std::vector<Rgba8> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::vector<Tap>& taps = yTaps[static_cast<std::size_t>(y)];
        Rgba8* outRow = &pixels[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& t : taps) {
                // The vertical pass reads the finished rows, staying in column x and stepping
                // between source rows.
                const float* in = &rows[(static_cast<std::size_t>(t.index) * width + x) * 4];
                for (int k = 0; k < 4; ++k) acc[k] += in[k] * t.weight;
            }
            float a = std::clamp(acc[3], 0.0f, 1.0f);
            // Skipping leaves the pixel at its initial zeros and avoids dividing by an alpha of 0.
            if (a <= 0) continue;
            auto channel = [&](float premultiplied) {
                // Divides by the unclamped sum, since the colour sums carry the same rounding
                // excess and it cancels out.
                return static_cast<std::uint8_t>(std::clamp(roundHalfAway(premultiplied / acc[3]), 0L, 255L));
            };
            outRow[x] = {channel(acc[0]), channel(acc[1]), channel(acc[2]),
                         static_cast<std::uint8_t>(roundHalfAway(a * 255.0f))};
        }
    }
    auto out = std::make_shared<Texture>(width, height, std::move(pixels));
    // The constructor takes only size and pixels, so the filter has to be carried over separately.
    out->setFilter(source.filter());
    return out;
}

}  // namespace engine
