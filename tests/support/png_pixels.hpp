#pragma once
// A reader of the PNG files the encoder writes, for tests: the chunks in
// order and their CRCs checked, the image data inflated with zlib and every
// row's filter undone, a palette's indexes turned into their colours. It
// reads 8-bit palette, RGB and RGBA images without interlace; anything else
// raises std::runtime_error, as does a file that does not add up.

#include <cstdint>
#include <span>
#include <vector>

namespace rostermark::test {

struct PngPixels {
    int width = 0, height = 0;
    int colorType = -1;                  // 2 RGB, 3 palette, 6 RGBA
    int channels = 0;                    // of `pixels`: 3, or 4 for RGBA
    std::vector<std::uint8_t> filters;   // each row's filter type, top row first
    std::vector<std::uint8_t> pixels;    // rows from the top, `channels` bytes a pixel
};

PngPixels DecodePng(std::span<const std::uint8_t> png);

}  // namespace rostermark::test
