#include "drawing/png.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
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

// The byte x of `line` less predict(a, b, c) of the bytes left, above and
// above left, for x past the first pixel (whose a and c are zeros).
template <typename Predict>
std::uint8_t Residual(const std::uint8_t* line, const std::uint8_t* up, std::size_t x, std::size_t pixel,
                      Predict predict) {
    return static_cast<std::uint8_t>(line[x] - predict(line[x - pixel], up[x], up[x - pixel]));
}

// |v| of a byte v read as a signed byte: (v ^ 0x80) - 128, whose absolute
// value is an absolute difference (one vector instruction).
std::uint32_t Magnitude(std::uint8_t v) {
    const int signedValue = (v ^ 0x80) - 128;
    return static_cast<std::uint32_t>(signedValue < 0 ? -signedValue : signedValue);
}

// The measure of a filtered row: the sum of its bytes' magnitudes, small
// residuals being cheap to code; or, once the sum reaches `bound`, a sum at
// least `bound`. Taken in pieces of 256 bytes, each a loop free of branches
// that runs on vectors.
template <typename Predict>
std::uint64_t CostOf(const std::uint8_t* line, const std::uint8_t* up, std::size_t size, std::size_t pixel,
                     Predict predict, std::uint64_t bound) {
    constexpr std::size_t kPiece = 256;
    std::uint64_t sum = 0;
    for (std::size_t x = 0; x < pixel; ++x) sum += Magnitude(static_cast<std::uint8_t>(line[x] - predict(0, up[x], 0)));
    for (std::size_t from = pixel; from < size && sum < bound; from += kPiece) {
        const std::size_t to = std::min(size, from + kPiece);
        std::uint32_t part = 0;
        for (std::size_t x = from; x < to; ++x) part += Magnitude(Residual(line, up, x, pixel, predict));
        sum += part;
    }
    return sum;
}

// The filtered row into out[0..size].
template <typename Predict>
void Write(const std::uint8_t* line, const std::uint8_t* up, std::size_t size, std::size_t pixel, Predict predict,
           std::uint8_t* out) {
    for (std::size_t x = 0; x < pixel; ++x) out[x] = static_cast<std::uint8_t>(line[x] - predict(0, up[x], 0));
    for (std::size_t x = pixel; x < size; ++x) out[x] = Residual(line, up, x, pixel, predict);
}

// The predictors of the filters, from the bytes left (a), above (b) and
// above left (c).
constexpr auto kNoPrediction = [](int, int, int) { return 0; };
constexpr auto kLeft = [](int a, int, int) { return a; };
constexpr auto kAbove = [](int, int b, int) { return b; };
constexpr auto kMean = [](int a, int b, int) { return (a + b) >> 1; };
// Whichever of a, b and c is nearest to a + b - c, a before b before c;
// the distances in 16 bits, eight to a vector.
constexpr auto kPaethPredictor = [](int a, int b, int c) {
    using Short = std::int16_t;
    const auto da = static_cast<Short>(b - c), db = static_cast<Short>(a - c), dc = static_cast<Short>(da + db);
    const auto pa = static_cast<Short>(da < 0 ? -da : da), pb = static_cast<Short>(db < 0 ? -db : db),
               pc = static_cast<Short>(dc < 0 ? -dc : dc);
    const Short bOrC = static_cast<Short>(pb <= pc ? b : c);
    return pa <= pb && pa <= pc ? a : bOrC;
};

// `line` filtered into out[0] (the type) and out[1..size] by the filter its
// bytes favour; `up` is the row above, zeros for the first. Each of the four
// filters is measured and the one of the least measure is kept (the first
// of equals), except that a drawing's unfiltered rows repeat whole strings
// of pixels (a glyph, a fill, a line) that deflate finds again, which the
// residuals of a filter do not: a row stays unfiltered unless a filter
// brings its measure under a sixteenth of the unfiltered row's. (Chosen by
// the least measure alone, the rows of the map and the charts pack to 1.4
// to 1.6 times the size; a ramp or a photograph is still filtered.)
void FilterRow(const std::uint8_t* line, const std::uint8_t* up, std::size_t size, std::size_t pixel,
               std::uint8_t* out) {
    // A filter of measure m is kept where m * 16 < the unfiltered measure,
    // that is m < `bound`; a later filter where its measure is less still.
    const std::uint64_t none = CostOf(line, up, size, pixel, kNoPrediction, std::numeric_limits<std::uint64_t>::max());
    std::uint64_t bound = (none + 15) / 16;
    std::uint8_t best = kNone;
    const auto consider = [&](std::uint8_t filter, std::uint64_t cost) {
        if (cost < bound) bound = cost, best = filter;
    };
    consider(kSub, CostOf(line, up, size, pixel, kLeft, bound));
    consider(kUp, CostOf(line, up, size, pixel, kAbove, bound));
    consider(kAverage, CostOf(line, up, size, pixel, kMean, bound));
    consider(kPaeth, CostOf(line, up, size, pixel, kPaethPredictor, bound));
    out[0] = best;
    std::uint8_t* bytes = out + 1;
    switch (best) {
        case kSub: Write(line, up, size, pixel, kLeft, bytes); break;
        case kUp: Write(line, up, size, pixel, kAbove, bytes); break;
        case kAverage: Write(line, up, size, pixel, kMean, bytes); break;
        case kPaeth: Write(line, up, size, pixel, kPaethPredictor, bytes); break;
        default: std::copy_n(line, size, bytes);
    }
}

// Full colour rows, each filtered as FilterRow chooses and deflated in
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
        const std::vector<std::uint8_t> zeros(from == 0 ? stride : 0);
        for (std::size_t y = from; y < last; ++y) {
            const std::uint8_t* row = pixels.data() + y * stride;
            FilterRow(row, y == 0 ? zeros.data() : row - stride, stride, channels, filtered.data() + (y - from) * line);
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
