#pragma once
// PNG files of pixels. Deflate is zlib's (Debian's zlib1g-dev, and its
// mingw-w64 build libz-mingw-w64-dev for Windows: the same release, the same
// bytes). An image of at most 256 colours is written with a palette, which
// the card's and the map's flat colours and few shades of text make small.

#include <cstdint>
#include <span>
#include <vector>

namespace rostermark::drawing {

// A PNG image of width x height pixels of `channels` bytes each (3: red,
// green, blue; 4: with alpha), in rows from the top.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels);

}  // namespace rostermark::drawing
