#include "drawing/png.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace rostermark::drawing {

namespace {

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Length, type, data and the CRC of type and data.
void Chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
    PutBE32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + from, static_cast<uInt>(out.size() - from));
    PutBE32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("the PNG image could not be compressed");
    packed.resize(size);
    return packed;
}

// The colours of the image when there are at most 256 (opaque images only).
bool Palette(std::span<const std::uint8_t> pixels, std::vector<std::uint32_t>& colors,
             std::vector<std::uint8_t>& indexes) {
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    indexes.resize(pixels.size() / 3);
    std::uint32_t last = 0xFFFFFFFF;
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0, p = 0; i < pixels.size(); i += 3, ++p) {
        const std::uint32_t c = std::uint32_t{pixels[i]} << 16 | std::uint32_t{pixels[i + 1]} << 8 | pixels[i + 2];
        if (c != last) {
            auto [at, added] = index.try_emplace(c, static_cast<std::uint8_t>(colors.size()));
            if (added) {
                if (colors.size() == 256) return false;
                colors.push_back(c);
            }
            last = c;
            lastIndex = at->second;
        }
        indexes[p] = lastIndex;
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels) {
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() != w * h * static_cast<std::size_t>(channels))
        throw std::logic_error("EncodePng: the pixels do not match the size");
    std::vector<std::uint32_t> colors;
    std::vector<std::uint8_t> indexes;
    const bool palette = channels == 3 && Palette(pixels, colors, indexes);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBE32(header, static_cast<std::uint32_t>(width));
    PutBE32(header, static_cast<std::uint32_t>(height));
    // Eight bits; colour type 3 (palette), 2 (RGB) or 6 (RGBA); deflate,
    // adaptive filters, no interlace.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(palette ? 3 : channels == 3 ? 2 : 6), 0, 0, 0});
    Chunk(out, "IHDR", header);

    std::vector<std::uint8_t> raw;
    if (palette) {
        std::vector<std::uint8_t> plte;
        for (std::uint32_t c : colors)
            plte.insert(plte.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c)});
        Chunk(out, "PLTE", plte);
        // Indexes compress best unfiltered.
        raw.reserve(h * (w + 1));
        for (std::size_t y = 0; y < h; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), indexes.begin() + static_cast<std::ptrdiff_t>(y * w),
                       indexes.begin() + static_cast<std::ptrdiff_t>((y + 1) * w));
        }
    } else {
        // The Sub filter: each byte less the one a pixel to its left.
        const std::size_t stride = w * static_cast<std::size_t>(channels);
        const auto c = static_cast<std::size_t>(channels);
        raw.reserve(h * (stride + 1));
        for (std::size_t y = 0; y < h; ++y) {
            raw.push_back(1);
            const std::uint8_t* row = pixels.data() + y * stride;
            for (std::size_t x = 0; x < stride; ++x)
                raw.push_back(static_cast<std::uint8_t>(row[x] - (x >= c ? row[x - c] : 0)));
        }
    }
    Chunk(out, "IDAT", Deflate(raw));
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace rostermark::drawing
