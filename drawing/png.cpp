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

// The filter types of a row: each byte less the byte of the pixel on its
// left (a), above (b), their mean, or whichever of a, b and the pixel above
// and left (c) is nearest to a + b - c; outside the picture they are zeros.
enum : std::uint8_t { kNone, kSub, kUp, kAverage, kPaeth, kFilters };

// The measure of a filtered row: the sum of its bytes' absolute values as
// signed bytes, small residuals being cheap to code. A byte v as a signed
// byte is (v ^ 0x80) - 128: the loop is one of absolute differences, which
// runs on vectors, in pieces whose sums fit 32 bits.
std::uint64_t Cost(const std::uint8_t* row, std::size_t size) {
    std::uint64_t sum = 0;
    for (std::size_t from = 0; from < size; from += 1 << 20) {
        const std::size_t to = std::min(size, from + (std::size_t{1} << 20));
        std::uint32_t part = 0;
        for (std::size_t x = from; x < to; ++x) {
            const int v = (row[x] ^ 0x80) - 128;
            part += static_cast<std::uint32_t>(v < 0 ? -v : v);
        }
        sum += part;
    }
    return sum;
}

// out[x] = line[x] less predict(a, b, c) of the bytes left, above and above
// left (zeros left of the first pixel); the loops kept apart so that each
// runs on vectors.
template <typename Predict>
void Predicted(const std::uint8_t* line, const std::uint8_t* up, std::size_t size, std::size_t pixel,
               std::uint8_t* out, Predict predict) {
    for (std::size_t x = 0; x < pixel; ++x) out[x] = static_cast<std::uint8_t>(line[x] - predict(0, up[x], 0));
    const std::uint8_t* left = line - pixel;
    const std::uint8_t* leftUp = up - pixel;
    for (std::size_t x = pixel; x < size; ++x)
        out[x] = static_cast<std::uint8_t>(line[x] - predict(left[x], up[x], leftUp[x]));
}

// A row given filtered by the filter its bytes favour. Each of the five is
// tried and the one of the least measure is kept, except that a drawing's
// unfiltered rows repeat whole strings of pixels (a glyph, a fill, a line)
// that deflate finds again, which the residuals of a filter do not: a row
// stays unfiltered unless a filter brings its measure under a sixteenth.
// (Chosen by the least measure alone, the rows of the map and the charts
// pack to 1.4 to 1.6 times the size; a ramp or a photograph is still
// filtered.)
class RowFilter {
public:
    RowFilter(std::size_t stride, std::size_t pixel)
        : stride_(stride), pixel_(std::min(pixel, stride)), zeros_(stride), tried_(kFilters * stride) {}

    // `line` filtered into out[0] (the type) and out[1..stride]; `up` is the
    // row above, or null for the first.
    void Filter(const std::uint8_t* line, const std::uint8_t* up, std::uint8_t* out) {
        if (up == nullptr) up = zeros_.data();
        const std::size_t n = stride_;
        const auto tried = [&](std::uint8_t f) { return tried_.data() + f * n; };
        Predicted(line, up, n, pixel_, tried(kSub), [](int a, int, int) { return a; });
        Predicted(line, up, n, pixel_, tried(kUp), [](int, int b, int) { return b; });
        Predicted(line, up, n, pixel_, tried(kAverage), [](int a, int b, int) { return (a + b) >> 1; });
        Predicted(line, up, n, pixel_, tried(kPaeth), [](int a, int b, int c) {
            // The distances of a + b - c from a, b and c, in 16 bits: eight
            // to a vector.
            using Short = std::int16_t;
            const auto da = static_cast<Short>(b - c), db = static_cast<Short>(a - c),
                       dc = static_cast<Short>(da + db);
            const auto pa = static_cast<Short>(da < 0 ? -da : da), pb = static_cast<Short>(db < 0 ? -db : db),
                       pc = static_cast<Short>(dc < 0 ? -dc : dc);
            const Short bOrC = static_cast<Short>(pb <= pc ? b : c);
            return pa <= pb && pa <= pc ? a : bOrC;
        });
        std::uint8_t best = kSub;
        std::uint64_t least = Cost(tried(kSub), n);
        for (std::uint8_t f = kUp; f < kFilters; ++f) {
            const std::uint64_t cost = Cost(tried(f), n);
            if (cost < least) least = cost, best = f;
        }
        if (least * 16 >= Cost(line, n)) best = kNone;
        out[0] = best;
        std::copy_n(best == kNone ? line : tried(best), n, out + 1);
    }

private:
    std::size_t stride_, pixel_;
    std::vector<std::uint8_t> zeros_, tried_;
};

// Full colour rows, each filtered as RowFilter chooses and deflated in
// strips on up to eight threads: a tall picture holds millions of bytes.
// Each strip is raw deflate ending on a whole byte (an empty stored block),
// as pigz joins its pieces, and starts from the last 32 KiB of the strip
// before it as its dictionary (filtered again there: a row's filter depends
// on that row and the one above alone), so that what repeats across the
// joins is found as in one stream. Its rows are fixed by the image's size
// alone, so that the file is the same on any number of cores.
std::vector<std::uint8_t> PackedStrips(std::size_t w, std::size_t h, std::size_t channels,
                                       std::span<const std::uint8_t> pixels) {
    constexpr std::size_t kWindow = 32768;
    // Level 6 (zlib's default) packs the map and the charts within 3 to 7 %
    // of the smallest deflate of their rows; level 5 is 13 % over on the
    // charts, level 1 35 to 45 %, and level 9 takes six times as long.
    constexpr int kLevel = 6;
    const std::size_t stride = w * channels, line = stride + 1;
    const std::size_t rows = std::max<std::size_t>(1, (std::size_t{1} << 19) / line);
    const std::size_t count = (h + rows - 1) / rows;
    const std::size_t before = (kWindow + line - 1) / line;  // the rows a dictionary takes
    struct Strip {
        std::vector<std::uint8_t> packed;
        uLong adler = 1;
        std::size_t length = 0;
    };
    std::vector<Strip> strips(count);
    ParallelFor(count, [&](std::size_t k) {
        const auto fail = [] { throw std::runtime_error("the PNG image could not be compressed"); };
        z_stream z{};
        if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) fail();
        const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, deflateEnd);
        Strip& strip = strips[k];
        const std::size_t first = k * rows, last = std::min(h, first + rows);
        const std::size_t from = first - std::min(first, before);
        std::vector<std::uint8_t> filtered((last - from) * line);
        RowFilter filter(stride, channels);
        for (std::size_t y = from; y < last; ++y) {
            const std::uint8_t* row = pixels.data() + y * stride;
            filter.Filter(row, y == 0 ? nullptr : row - stride, filtered.data() + (y - from) * line);
        }
        const std::size_t dictionary = std::min(kWindow, (first - from) * line);
        const std::uint8_t* own = filtered.data() + (first - from) * line;
        if (dictionary != 0 && deflateSetDictionary(&z, own - dictionary, static_cast<uInt>(dictionary)) != Z_OK) fail();
        strip.length = (last - first) * line;
        strip.adler = adler32(strip.adler, own, static_cast<uInt>(strip.length));
        z.next_in = const_cast<Bytef*>(own);
        z.avail_in = static_cast<uInt>(strip.length);
        strip.packed.resize(deflateBound(&z, static_cast<uLong>(strip.length)) + 16);
        const int flush = k + 1 < count ? Z_SYNC_FLUSH : Z_FINISH;
        for (std::size_t done = 0;;) {
            z.next_out = strip.packed.data() + done;
            z.avail_out = static_cast<uInt>(strip.packed.size() - done);
            const int status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) fail();
            done = strip.packed.size() - z.avail_out;
            if (flush == Z_FINISH ? status == Z_STREAM_END : z.avail_out != 0) {
                strip.packed.resize(done);
                strip.packed.shrink_to_fit();  // the strips are held until all are packed
                break;
            }
            strip.packed.resize(strip.packed.size() * 2);
        }
    });
    // The zlib stream: its header (deflate, a 32 KiB window, the default
    // level), the strips, the Adler-32 of every filtered byte.
    std::vector<std::uint8_t> out = {0x78, 0x9C};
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
