/*
 * Encodes a texture as an RGBA PNG held in memory. encodePng() filters each row into differences
 * from the pixel to the left, zlibCompress() packs the rows by replacing repeats with length and
 * distance pairs, and chunk() wraps the result with its size and CRC. BitWriter joins codes of
 * uneven length into bytes, and must be finished before whole bytes are appended to the same
 * vector.
 */
#include "platform/engine/render/png_encode.h"

#include <array>
#include <cstring>
#include <span>

namespace engine {

namespace {

// ---------------------------------------------------------------- checksums

const std::array<std::uint32_t, 256>& crcTable() {
    // Entry n is the effect of pushing byte n through eight single-bit steps, lowest bit first, so
    // crc32() can take a whole byte per lookup. The static is filled once, even when threads race
    // to the first call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
    const auto& table = crcTable();
    // The complement on entry undoes the one on return, so an earlier result can be passed as
    // `crc` to carry on over further bytes.
    crc = ~crc;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kMod = 65521;
    // a is 1 plus the sum of the bytes and b the sum of the successive a values, both modulo
    // 65521. The single byte 97 gives a = b = 98, hence 0x00620062.
    std::uint32_t a = 1, b = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // 5552 bytes is the most that can be summed before b may overflow.
        const std::size_t end = std::min(bytes.size(), i + 5552);
        for (; i < end; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= kMod;
        b %= kMod;
    }
    return (b << 16) | a;
}

// ---------------------------------------------------------------- deflate

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // `count` bits of `value`, lowest first (the stream's own order).
    void bits(std::uint32_t value, int count) {
        // Fewer than 8 bits wait here between calls, so the new ones fit above them. `value` must
        // have no bits set beyond `count`, or they would corrupt what follows.
        acc_ |= std::uint64_t(value) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            filled_ -= 8;
        }
    }
    // A Huffman code of `length` bits, most significant first.
    void code(std::uint32_t code, int length) {
        // Huffman codes go out from their top bit while bits() starts at the lowest, so the code
        // is mirrored: 0x30 in 8 bits (00110000) becomes 0x0C (00001100).
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }
    void finish() {
        // Fills the last byte up with zero bits, so that the checksum after it starts on a byte
        // boundary.
        if (filled_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0;
        filled_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int filled_ = 0;
};

// A length is sent as the index of its base plus extra bits for the rest: 20 is index 12 (base 19,
// 2 extra bits) with remainder 1.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distances work the same way: 100 is index 13 (base 97, 5 extra bits) with remainder 3.
constexpr std::array<int, 30> kDistBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                           33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kMinMatch = 3, kMaxMatch = 258, kWindow = 32768;

// The fixed literal/length code of a symbol (0..287).
void writeLiteralLength(BitWriter& w, int symbol) {
    // Byte 65 becomes 0x71 in 8 bits, and the end mark 256 becomes 0 in 7 bits.
    if (symbol < 144) w.code(0x30 + symbol, 8);
    else if (symbol < 256) w.code(0x190 + (symbol - 144), 9);
    else if (symbol < 280) w.code(symbol - 256, 7);
    else w.code(0xC0 + (symbol - 280), 8);
}

struct Symbols {
    std::array<std::uint8_t, kMaxMatch + 1> lengthCode{};  // length → index into kLengthBase
    std::array<std::uint8_t, 512> distLow{};               // distance - 1 < 512 → index into kDistBase
    // From distance 513 on, each code covers a multiple of 128 distances, so a block of 128 never
    // straddles two codes. Distance 600 gives 599 >> 7 = 4, which holds index 18 (513..768); the
    // largest, 32768, gives 255.
    std::array<std::uint8_t, 256> distHigh{};              // (distance - 1) >> 7 → the same, for the rest
    Symbols() {
        for (int code = 0; code < 29; ++code) {
            const int hi = code == 28 ? 258 : kLengthBase[code] + (1 << kLengthExtra[code]) - 1;
            for (int len = kLengthBase[code]; len <= hi && len <= kMaxMatch; ++len)
                lengthCode[static_cast<std::size_t>(len)] = static_cast<std::uint8_t>(code);
        }
        // Length 258 has a code of its own.
        lengthCode[258] = 28;
        for (int code = 0; code < 30; ++code) {
            const int lo = kDistBase[code], hi = lo + (1 << kDistExtra[code]) - 1;
            for (int d = lo; d <= hi; ++d) {
                if (d - 1 < 512) distLow[static_cast<std::size_t>(d - 1)] = static_cast<std::uint8_t>(code);
                else distHigh[static_cast<std::size_t>((d - 1) >> 7)] = static_cast<std::uint8_t>(code);
            }
        }
    }
    int distanceCode(int d) const {
        return d - 1 < 512 ? distLow[static_cast<std::size_t>(d - 1)] : distHigh[static_cast<std::size_t>((d - 1) >> 7)];
    }
};

// Length must be 3..258 and distance 1..32768. The order is fixed by the format: length symbol,
// its extra bits, distance code, its extra bits.
void writeMatch(BitWriter& w, const Symbols& s, int length, int distance) {
    const int lc = s.lengthCode[static_cast<std::size_t>(length)];
    writeLiteralLength(w, 257 + lc);
    if (kLengthExtra[lc]) w.bits(static_cast<std::uint32_t>(length - kLengthBase[lc]), kLengthExtra[lc]);
    const int dc = s.distanceCode(distance);
    w.code(static_cast<std::uint32_t>(dc), 5);
    if (kDistExtra[dc]) w.bits(static_cast<std::uint32_t>(distance - kDistBase[dc]), kDistExtra[dc]);
}

// A zlib stream of `data`: one final fixed-Huffman block.
std::vector<std::uint8_t> zlibCompress(std::span<const std::uint8_t> data) {
    static const Symbols symbols;
    std::vector<std::uint8_t> out;
    out.reserve(data.size() / 8 + 64);
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // fastest; the check bits make 0x7801 a multiple of 31
    BitWriter w(out);
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed Huffman codes

    constexpr int kHashBits = 15;
    // Holds the latest entered position for each hash of three bytes, or -1 for none. A newer
    // position replaces the older, so each step has a single candidate to try.
    std::vector<std::int32_t> head(std::size_t(1) << kHashBits, -1);
    auto hashAt = [&](std::size_t i) {
        const std::uint32_t v = data[i] | (std::uint32_t(data[i + 1]) << 8) | (std::uint32_t(data[i + 2]) << 16);
        // The top 15 bits of the product pick the slot. Different triples can share one, which is
        // why the bytes themselves are compared before a match is taken.
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    const std::size_t n = data.size();
    std::size_t i = 0;
    while (i < n) {
        int length = 0, distance = 0;
        // Hashing reads three bytes, so the last two positions of the data go out as literals
        // unless a match covers them.
        if (i + kMinMatch <= n) {
            const std::uint32_t h = hashAt(i);
            // Read before the slot is overwritten; otherwise the position would find itself at
            // distance 0.
            const std::int32_t candidate = head[h];
            head[h] = static_cast<std::int32_t>(i);
            if (candidate >= 0 && i - static_cast<std::size_t>(candidate) <= kWindow) {
                const std::uint8_t* a = &data[static_cast<std::size_t>(candidate)];
                const std::uint8_t* b = &data[i];
                // The two ranges may overlap, which the format allows. Ten equal bytes become one
                // literal and then a match of length 9 at distance 1.
                const std::size_t most = std::min<std::size_t>(kMaxMatch, n - i);
                std::size_t len = 0;
                while (len < most && a[len] == b[len]) ++len;
                if (len >= kMinMatch) {
                    length = static_cast<int>(len);
                    distance = static_cast<int>(i - static_cast<std::size_t>(candidate));
                }
            }
        }
        if (length) {
            writeMatch(w, symbols, length, distance);
            // The match's last start point is remembered, so that a run goes on
            // matching itself at the next step.
            const std::size_t last = i + static_cast<std::size_t>(length) - 1;
            // In a run of 600 equal bytes the match from 1 to 258 enters 258, so the step at 259
            // finds it at distance 1. Positions inside the match are not entered and cannot be
            // found later.
            if (last + kMinMatch <= n && length > 1) head[hashAt(last)] = static_cast<std::int32_t>(last);
            i += static_cast<std::size_t>(length);
        } else {
            writeLiteralLength(w, data[i]);
            ++i;
        }
    }
    writeLiteralLength(w, 256);  // end of block
    w.finish();
    // Taken over the uncompressed input and stored highest byte first, unlike the bit stream
    // before it.
    const std::uint32_t check = adler32(data);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(check >> shift));
    return out;
}

// ---------------------------------------------------------------- PNG

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char type[4], std::span<const std::uint8_t> data) {
    // The size counts the data alone, while the CRC below covers the type as well.
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC is computed before put32() appends, so the span is no longer in use if the vector
    // moves its storage.
    put32(out, crc32(std::span<const std::uint8_t>(out).subspan(typeAt, 4 + data.size())));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Texture& image) {
    const int w = image.width(), h = image.height();
    // An image without pixels gives an empty vector, not a PNG.
    if (w <= 0 || h <= 0) return {};
    // Every row: the Sub filter's tag, then each byte less the one a pixel to its left.
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> filtered((stride + 1) * static_cast<std::size_t>(h));
    auto pixels = image.pixels();
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = &filtered[(stride + 1) * static_cast<std::size_t>(y)];
        // Reads the pixels as plain bytes, which relies on Rgba8 being four bytes in red, green,
        // blue, alpha order.
        const auto* row = reinterpret_cast<const std::uint8_t*>(&pixels[static_cast<std::size_t>(y) * w]);
        out[0] = 1;
        // The first pixel has none to its left, so it is stored as it is.
        std::memcpy(out + 1, row, 4);
        // Differences wrap modulo 256: 5 after 250 is stored as 11, and a decoder's 250 + 11 wraps
        // back to 5. Evenly coloured rows turn into zeros, which compress to long matches.
        for (std::size_t x = 4; x < stride; ++x) out[1 + x] = static_cast<std::uint8_t>(row[x] - row[x - 4]);
    }

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, standard filters, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibCompress(filtered));
    chunk(png, "IEND", {});
    return png;
}

}  // namespace engine
