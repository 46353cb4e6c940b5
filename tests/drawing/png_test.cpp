// The PNG encoder: every image reads back as its pixels; full colour rows
// are filtered row by row as their bytes favour; the strips packed apart
// share one window; a few small images are held to their exact bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/png.hpp"
#include "tests/support/png_pixels.hpp"

namespace rostermark::drawing {
namespace {

using test::DecodePng;
using test::PngPixels;
using Bytes = std::vector<std::uint8_t>;

enum : std::uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

// Bytes that look random: a linear congruential generator's high bytes.
Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    for (std::uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

std::string Hex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
    return out;
}

// Full colour rows each made for one filter to win: a ramp across (Sub),
// the same row again (Up), each byte the mean of its left and upper
// neighbours (Average), noise on the left and a ramp on the right that no
// filter makes much smaller (None), that noise again beside a flat colour
// (Paeth, whose predictor follows the row above on the left and the pixel
// before on the right), and noise (None, five rows of it: over 256 colours
// in all, not a palette).
constexpr int kWidth = 64, kRows = 10;
constexpr std::size_t kStride = kWidth * 3, kHalf = kStride / 2;
Bytes EachFilterOnce() {
    Bytes rows(kRows * kStride);
    const auto row = [&](int y) { return rows.data() + y * kStride; };
    const auto ramp = [](std::size_t x) { return static_cast<std::uint8_t>(100 + 10 * (x % 3) + x / 3); };
    for (std::size_t x = 0; x < kStride; ++x) row(0)[x] = ramp(x);
    std::copy_n(row(0), kStride, row(1));
    for (std::size_t x = 0; x < kStride; ++x)
        row(2)[x] = static_cast<std::uint8_t>(((x >= 3 ? row(2)[x - 3] : 0) + row(1)[x]) / 2);
    const Bytes noise = Noise(kHalf + (kRows - 5) * kStride, 7);
    std::copy_n(noise.begin(), kHalf, row(3));
    for (std::size_t x = kHalf; x < kStride; ++x) row(3)[x] = ramp(x);
    std::copy_n(noise.begin(), kHalf, row(4));
    for (std::size_t x = kHalf; x < kStride; x += 3) std::copy_n("\x14\xc8\x3c", 3, row(4) + x);
    std::copy(noise.begin() + kHalf, noise.end(), row(5));
    return rows;
}

TEST(EncodePng, FiltersEachRowAsItsBytesFavour) {
    const Bytes pixels = EachFilterOnce();
    const PngPixels png = DecodePng(EncodePng(kWidth, kRows, 3, pixels));
    EXPECT_EQ(png.colorType, 2);
    EXPECT_EQ(png.filters, (Bytes{kSub, kUp, kAverage, kNone, kPaeth, kNone, kNone, kNone, kNone, kNone}));
    EXPECT_EQ(png.pixels, pixels);
}

// Every kind of image reads back as its pixels, the first pixel of a row
// and the first row (whose neighbours are outside) included.
TEST(EncodePng, ReadsBackAsItsPixels) {
    struct Case {
        const char* what;
        int width, height, channels;
        Bytes pixels;
        int colorType;
    };
    Bytes ramps;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ramps.insert(ramps.end(), {static_cast<std::uint8_t>(6 * x), static_cast<std::uint8_t>(8 * y),
                                       static_cast<std::uint8_t>(x * y)});
    Bytes flat(50 * 20 * 3, 0xf4);
    for (std::size_t i = 0; i < 500; i += 3) flat[i] = 0x1f;
    const Case cases[] = {
        {"one RGBA pixel", 1, 1, 4, {9, 200, 255, 128}, 6},
        {"one pixel across", 1, 300, 4, Noise(300 * 4, 1), 6},
        {"one row", 300, 1, 3, Noise(300 * 3, 2), 2},
        {"noise", 31, 17, 3, Noise(31 * 17 * 3, 3), 2},
        {"ramps", 40, 30, 3, ramps, 2},
        {"alpha", 7, 5, 4, Noise(7 * 5 * 4, 4), 6},
        {"few colours", 50, 20, 3, flat, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PngPixels png = DecodePng(EncodePng(c.width, c.height, c.channels, c.pixels));
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.colorType, c.colorType);
        EXPECT_EQ(png.channels, c.channels);
        EXPECT_EQ(png.pixels, c.pixels);
    }
}

// A tall image is packed in strips on several threads; each strip starts
// from the window of the one before, so that 80 rows of noise (24 KiB)
// repeated down three strips are coded once, and the joined stream reads
// back.
TEST(EncodePng, StripsShareTheWindow) {
    constexpr int kW = 100, kH = 4000, kBlock = 80;
    const Bytes block = Noise(kBlock * kW * 3, 5);
    Bytes pixels;
    for (int y = 0; y < kH; y += kBlock) pixels.insert(pixels.end(), block.begin(), block.end());
    const Bytes file = EncodePng(kW, kH, 3, pixels);
    EXPECT_LT(file.size(), 2 * block.size());
    const PngPixels png = DecodePng(file);
    EXPECT_EQ(png.pixels, pixels);
}

// The exact files of three small images: full colour with each filter, RGBA
// (an SVG's embedded image), a palette. Any change to the encoder's choices,
// levels or chunks changes them; the Windows build writes the same bytes.
TEST(EncodePng, WritesTheseBytes) {
    Bytes rgba(3 * 2 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(40 * i);
    Bytes palette(8 * 4 * 3, 0xff);
    for (std::size_t i = 0; i < palette.size(); i += 7) palette[i] = 0x20;
    EXPECT_EQ(Hex(EncodePng(kWidth, kRows, 3, EachFilterOnce())),
              "89504e470d0a1a0a0000000d49484452000000400000000a08020000008bc8cf83000004e849444154789cd5d08d3b13"
              "0800c7f199979197a4535e1acd5b4bccdbdc5d1b173b140aa907d1bc3bac0ed548cd4bf292771b866d669b3164a669c8"
              "e47577a48794b758a2e8c5ce4b85c22ddbfd113d3df7f4f907bebfe727131e9328f32303027e70b2fff7806f662faa5c"
              "55797151759f7827fb5a3e7970f0d20de145dcc19ec90073b13e16ab0ba6fdad4959752af7f74a6ff384ced343a449e6"
              "0ecb652966b1e6006ebf715ed742501473e2166ee8f3b9055b978d765b55f7f17edbdb7d98f3fef03978d3fd8cc28acc"
              "2252169e7c8740c92eaecc29a1e69656e51169f965f482724661457511898927d71028b5c595ac126a5d69553d91d650"
              "46bf5bce68aca86693984de41a0ea5b6b992758f5ac7adaa6fa135dca7dfe5311a5babd96dcca676b9ef7d101e51f37d"
              "03714e593edaa1d77b670790cdc4fddd6378a15a4fac44647d6a66f4eb0668c15e6cbf32595b1464a10034101c40274b"
              "2c0bd2a272d49aecaec07a7a62c022cdb223d341cc04275fce19d9a1229220db15bef918742e636fd6d29fcb32bbbfc5"
              "7c3861f0c9f0bc622e8cb312bb770e2b97deed164198dda1e902ad3f1247b99dd0fae3aa4b858173e37899a809d190eb"
              "0ee05fbb3bf3981afe0cee77544858dbf328bd0e4cc313b30541c2251f2dcfab08eebea99d5645ca4bb3a1007f932768"
              "802c263279ca8bb7bfe806c9ca2e6e69ce2d1676823323146c1936b7a36df81fcc92eca394bd1dbfc8bb0fdc08233db2"
              "a077642a1e5eeb84605ca627e550aeeb28afa03d5466e276b8f515d0eccb9b1e473ebf44253ff04dc2a74b90c7b9ab16"
              "8d49e09b137e360a5df8c3b455d84c84437471164bdf3ab8d574f3caa1b4cb3c071cfa6c13fbd0c801931835357dadc5"
              "2e54e9072bab6a3ded4f557212bfc5a71e8d64f69494d783012b192cbfefc4bd254482a3f59e0e7d5adfcc8cbcd5ab03"
              "a8f07805e38d7b69d44b5bd9916114a37837888d3be22122a241ee8ec6fbc168efbc67e2c051ad5e6ee7a90ca2c63b1d"
              "8a4bec4c0ee06795e2ed15e69afede59e3cb355dd5dda02c348b9dd173102c149f20207394dfd1b38dde5cd74303c72d"
              "e721d5bb05ab4b0909aff342ed348f364d5f00451c72d6719fb2666ce3423664dbeafc6bbde3cc3a5cb671b0e52d5564"
              "89e5d5656d46c83818fe08b4656f525b6702beed08f217966b2394e00e632ca1860d55096ca0161550a2bc21ad001478"
              "183361ad12c754b7149ef2709f7cf076412657a77978b6d0b4f90b3c94df08ed3e2ab688c7a2ea139ea729317067f506"
              "a0ea5408517d1039f2d1088b0aaca05e5df10c39d57231ac7465c9d77d32181bec27bfef1a968ba47b8f91a0298bf282"
              "8eb9dce767b15d6f6414ef8df2dbdf6cceaeae1b0ace8816d96bd90ddef0e1b72303f90062846aef5dce28cb59ba69c1"
              "5057346a06e87af58f9e3e4922fb1bbb694e858b14368e007ba13cb32dad8550afb8872f4a3b1a72629c0600e90a1c5f"
              "a09413cd264074038633f529ce7e41792d07d65fffd2db621e6d64d9ee79e149b2f018c2821558731c2073ce3ace33d5"
              "01dd45389de8085701ae8f9db14c8bd88620fee2bb663cf6b15497c8be8555fad0be9a567a048bf987f7d84d38cf2786"
              "5d237764bdbe5d459b88ffa97cf341998f08a97152c3675ae2a6eb747a7fff3fc1c5aff07dbf0658c115dd8797c69cc6"
              "529ff28378b7e2e8cfee4181c7a4ca10d73fe2d3f1a926144cfe2e3db2acdb56a092bbe6f850cd34dc3067e23f31d942"
              "2bfdf573180000000049454e44ae426082");
    EXPECT_EQ(Hex(EncodePng(3, 2, 4, rgba)),
              "89504e470d0a1a0a0000000d49484452000000030000000208060000009d74661a0000002349444154789c6360d008a8"
              "5870e2838443c6841d0c0f380c221a565cf8a1e05130030087ca0b21d7f684280000000049454e44ae426082");
    EXPECT_EQ(Hex(EncodePng(8, 4, 3, palette)),
              "89504e470d0a1a0a0000000d494844520000000800000004080300000084138ec20000000c504c544520ffffffffffff"
              "20ffffff20c64483230000001b49444154785e63606064626466646480d18c0c509a89014a33020002f000293b8596fd"
              "0000000049454e44ae426082");
}

}  // namespace
}  // namespace rostermark::drawing
