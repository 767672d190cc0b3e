#pragma once
// A PNG writer of our own, built for speed over size: 8-bit RGBA, every row
// with the Sub filter, compressed by a single-probe LZ77 match finder into
// fixed-Huffman deflate blocks. Screens of flat colours and soft gradients
// shrink well under it; any picture decodes to exactly its pixels. The same
// picture always gives the same bytes.

#include <cstdint>
#include <vector>

#include "platform/engine/render/texture.h"

namespace engine {

// The PNG file of `image` (straight alpha, rows from the top). An empty
// picture gives an empty result.
std::vector<std::uint8_t> encodePng(const Texture& image);

}  // namespace engine
