/*
 * Turns a whole PNG held in memory into plain pixel bytes in two passes. The chunk walk fills in
 * the size and colour type and gathers the palette and the packed data; only after IEND is the
 * data inflated, unfiltered and, for palette images, expanded to RGB. Whatever breaks a check
 * leaves through Fail as an exception, so a caller gets a complete image or none.
 */
#include "tests/support/png_pixels.hpp"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace rostermark::test {

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("PNG: " + what); }

std::uint32_t LoadBE32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Picks the neighbour closest to a + b - c. Ties go to a, then b, and the order matters because
// the encoder's choice must be matched: a=5, b=8, c=6 gives p=7 with distances 2, 1, 1, so b.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

PngPixels DecodePng(std::span<const std::uint8_t> png) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(kSignature, kSignature + 8, png.begin())) Fail("no signature");
    PngPixels out;
    std::vector<std::uint8_t> palette, packed;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        // A chunk takes 12 bytes besides its data: length, type and CRC. The next check keeps `at`
        // within the file, so this subtraction cannot wrap.
        if (png.size() - at < 12) Fail("a chunk runs past the end");
        const std::uint32_t length = LoadBE32(&png[at]);
        if (length > png.size() - at - 12) Fail("a chunk runs past the end");
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::uint8_t* data = &png[at + 8];
        // The CRC covers the type and the data but not the length field, hence length + 4 from at
        // + 4.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[at + 4], length + 4);
        if (crc != LoadBE32(data + length)) Fail("the CRC of " + type + " is wrong");
        if (at == 8 && type != "IHDR") Fail("IHDR is not first");
        if (type == "IHDR") {
            if (length != 13) Fail("IHDR of " + std::to_string(length) + " bytes");
            out.width = static_cast<int>(LoadBE32(data));
            out.height = static_cast<int>(LoadBE32(data + 4));
            out.colorType = data[9];
            if (data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) Fail("not 8-bit deflate without interlace");
            if (out.colorType != 2 && out.colorType != 3 && out.colorType != 6) Fail("colour type " + std::to_string(out.colorType));
        } else if (type == "PLTE") {
            palette.assign(data, data + length);
        } else if (type == "IDAT") {
            // The image data is one zlib stream that may be split over several IDAT chunks, so the
            // pieces are joined before inflating.
            packed.insert(packed.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
            if (at + 12 != png.size()) Fail("bytes after IEND");
        }
        at += 12 + length;
    }
    // A width or height of 2^31 or more has turned negative in the cast to int and is refused here
    // too.
    if (out.width <= 0 || out.height <= 0) Fail("no size");
    const std::size_t w = static_cast<std::size_t>(out.width), h = static_cast<std::size_t>(out.height);
    const std::size_t pixel = out.colorType == 2 ? 3 : out.colorType == 6 ? 4 : 1;
    const std::size_t stride = w * pixel;
    // Each row has a filter byte in front: 2x2 RGB has a stride of 6 and inflates to 14 bytes.
    std::vector<std::uint8_t> raw(h * (stride + 1));
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != raw.size())
        Fail("the image data does not inflate to its rows");

    std::vector<std::uint8_t> rows(h * stride);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        if (filter > 4) Fail("filter type " + std::to_string(filter));
        out.filters.push_back(filter);
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* line = &rows[y * stride];
        const std::uint8_t* up = y == 0 ? nullptr : line - stride;
        for (std::size_t x = 0; x < stride; ++x) {
            // Neighbours are taken from restored bytes, one whole pixel back, so that channels
            // match; those outside the image count as 0.
            const int a = x >= pixel ? line[x - pixel] : 0, b = up ? up[x] : 0,
                      c = up && x >= pixel ? up[x - pixel] : 0;
            const int predicted = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
            // The sum wraps modulo 256: 250 + 10 gives 4.
            line[x] = static_cast<std::uint8_t>(in[x] + predicted);
        }
    }
    if (out.colorType != 3) {
        out.channels = static_cast<int>(pixel);
        out.pixels = std::move(rows);
        return out;
    }
    if (palette.empty() || palette.size() % 3 != 0 || palette.size() > 768) Fail("a palette of " + std::to_string(palette.size()) + " bytes");
    out.channels = 3;
    out.pixels.reserve(rows.size() * 3);
    for (const std::uint8_t index : rows) {
        // With a 6-byte palette, index 1 is the last allowed, as 2 * 3 reaches the end.
        if (std::size_t{index} * 3 >= palette.size()) Fail("an index past the palette");
        out.pixels.insert(out.pixels.end(), palette.begin() + index * 3, palette.begin() + index * 3 + 3);
    }
    return out;
}

}  // namespace rostermark::test
