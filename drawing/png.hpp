#pragma once
// PNG files of pixels, written by stb_image_write (Debian's libstb-dev):
// one encoder, the same bytes on every system.

#include <cstdint>
#include <span>
#include <vector>

namespace rostermark::drawing {

// A PNG image of width x height pixels of `channels` bytes each (3: red,
// green, blue; 4: with alpha), in rows from the top.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels);

}  // namespace rostermark::drawing
