#pragma once
// PNG files of pixels. Deflate is zlib's (Debian's zlib1g-dev, and its
// mingw-w64 build libz-mingw-w64-dev for Windows: the same release, the same
// bytes). An image of at most 256 colours is written with a palette, which
// the card's and the map's flat colours and few shades of text make small;
// full colour rows are filtered one by one as their bytes favour.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "drawing/canvas.hpp"

namespace rostermark::drawing {

// A PNG image of width x height pixels of `channels` bytes each (3: red,
// green, blue; 4: with alpha), in rows from the top.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels);

// The PNG of DrawPicture: the picture drawn in bands of rows, each on a
// canvas of its own (raster_canvas.cpp). REQUIRES: a size within the limits.
std::vector<std::uint8_t> DrawPngInBands(int width, int height, Color background,
                                         const std::function<void(Canvas&)>& draw);

}  // namespace rostermark::drawing
