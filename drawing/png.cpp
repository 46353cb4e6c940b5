#include "drawing/png.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/parallel.hpp"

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

// Rows given one at a time, deflated as they come, so that no second copy of
// the whole image is made.
class RowDeflater {
public:
    explicit RowDeflater(int level) {
        if (deflateInit(&z_, level) != Z_OK) throw std::runtime_error("the PNG image could not be compressed");
    }
    ~RowDeflater() { deflateEnd(&z_); }
    RowDeflater(const RowDeflater&) = delete;
    RowDeflater& operator=(const RowDeflater&) = delete;

    void Add(const std::uint8_t* bytes, std::size_t size, bool last) {
        z_.next_in = const_cast<Bytef*>(bytes);
        z_.avail_in = static_cast<uInt>(size);
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            std::uint8_t buffer[1 << 15];
            z_.next_out = buffer;
            z_.avail_out = sizeof buffer;
            const int status = deflate(&z_, flush);
            if (status == Z_STREAM_ERROR) throw std::runtime_error("the PNG image could not be compressed");
            packed_.insert(packed_.end(), buffer, buffer + (sizeof buffer - z_.avail_out));
            if (last ? status == Z_STREAM_END : z_.avail_out != 0) break;
        }
    }
    const std::vector<std::uint8_t>& packed() const { return packed_; }

private:
    z_stream z_{};
    std::vector<std::uint8_t> packed_;
};

// The colours of the image when there are at most 256 (opaque images only),
// looked up in a small open-addressed table: most of a picture's pixels
// repeat the colour before them, the rest are few.
bool Palette(std::span<const std::uint8_t> pixels, std::vector<std::uint32_t>& colors,
             std::vector<std::uint8_t>& indexes) {
    constexpr std::uint32_t kSlots = 1024, kFree = 0xFFFFFFFF;
    std::array<std::uint32_t, kSlots> keys;
    std::array<std::uint8_t, kSlots> values{};
    keys.fill(kFree);
    indexes.reserve(pixels.size() / 3);
    std::uint32_t last = kFree;
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        const std::uint32_t c = std::uint32_t{pixels[i]} << 16 | std::uint32_t{pixels[i + 1]} << 8 | pixels[i + 2];
        if (c != last) {
            std::uint32_t slot = (c * 2654435761u) >> 22;  // the top ten bits
            while (keys[slot] != kFree && keys[slot] != c) slot = (slot + 1) % kSlots;
            if (keys[slot] == kFree) {
                if (colors.size() == 256) return false;
                keys[slot] = c;
                values[slot] = static_cast<std::uint8_t>(colors.size());
                colors.push_back(c);
            }
            last = c;
            lastIndex = values[slot];
        }
        indexes.push_back(lastIndex);
    }
    return true;
}

// Full colour rows, filtered with Sub (each byte less the one a pixel to its
// left) and deflated in strips on up to eight threads: a tall picture holds
// millions of bytes. Each strip is raw deflate ending on a whole byte (an
// empty stored block), as pigz joins its pieces; its rows fixed by the
// image's size alone, so that the file is the same on any number of cores.
std::vector<std::uint8_t> PackedStrips(std::size_t w, std::size_t h, std::size_t channels,
                                       std::span<const std::uint8_t> pixels) {
    const std::size_t stride = w * channels;
    const std::size_t rows = std::max<std::size_t>(1, (std::size_t{1} << 19) / (stride + 1));
    const std::size_t count = (h + rows - 1) / rows;
    struct Strip {
        std::vector<std::uint8_t> packed;
        uLong adler = 1;
        std::size_t length = 0;
    };
    std::vector<Strip> strips(count);
    ParallelFor(count, [&](std::size_t k) {
        const auto fail = [] { throw std::runtime_error("the PNG image could not be compressed"); };
        z_stream z{};
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) fail();
        const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, deflateEnd);
        std::vector<std::uint8_t> row(stride + 1);
        Strip& strip = strips[k];
        const std::size_t last = std::min(h, (k + 1) * rows);
        for (std::size_t y = k * rows; y < last; ++y) {
            const std::uint8_t* line = pixels.data() + y * stride;
            row[0] = 1;
            for (std::size_t x = 0; x < stride; ++x)
                row[x + 1] = static_cast<std::uint8_t>(line[x] - (x >= channels ? line[x - channels] : 0));
            strip.adler = adler32(strip.adler, row.data(), static_cast<uInt>(row.size()));
            strip.length += row.size();
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
            const int flush = y + 1 < last ? Z_NO_FLUSH : k + 1 < count ? Z_SYNC_FLUSH : Z_FINISH;
            for (;;) {
                std::uint8_t buffer[1 << 15];
                z.next_out = buffer;
                z.avail_out = sizeof buffer;
                const int status = deflate(&z, flush);
                if (status == Z_STREAM_ERROR) fail();
                strip.packed.insert(strip.packed.end(), buffer, buffer + (sizeof buffer - z.avail_out));
                if (flush == Z_FINISH ? status == Z_STREAM_END : z.avail_out != 0) break;
            }
        }
    });
    // The zlib stream: its header (deflate, a 32 KiB window, the fastest
    // level), the strips, the Adler-32 of every filtered byte.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    uLong adler = 1;
    for (const Strip& strip : strips) {
        out.insert(out.end(), strip.packed.begin(), strip.packed.end());
        adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.length));
    }
    PutBE32(out, static_cast<std::uint32_t>(adler));
    return out;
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

    if (palette) {
        std::vector<std::uint8_t> plte;
        for (std::uint32_t c : colors)
            plte.insert(plte.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c)});
        Chunk(out, "PLTE", plte);
    }
    if (!palette) {
        // Full colour is packed at zlib's level 1, several times as fast as
        // the default for a few per cent more.
        Chunk(out, "IDAT", PackedStrips(w, h, static_cast<std::size_t>(channels), pixels));
        Chunk(out, "IEND", {});
        return out;
    }
    // A palette's indexes are a third of the bytes and pack well at level 4
    // (level 6 takes a quarter longer for 5 % less).
    RowDeflater deflater(4);
    std::vector<std::uint8_t> row(w + 1);
    for (std::size_t y = 0; y < h; ++y) {
        // Indexes pack best unfiltered.
        row[0] = 0;
        std::copy_n(indexes.begin() + static_cast<std::ptrdiff_t>(y * w), w, row.begin() + 1);
        deflater.Add(row.data(), row.size(), y + 1 == h);
    }
    Chunk(out, "IDAT", deflater.packed());
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace rostermark::drawing
