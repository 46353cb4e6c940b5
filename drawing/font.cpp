#include "drawing/font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "drawing/font_files.hpp"
#include "drawing/glyphs.hpp"
#include "drawing/shaping.hpp"
#include "platform/utf8.hpp"

namespace rostermark::drawing {

std::span<const std::uint8_t> FontFile(Weight weight) {
    return weight == Weight::Bold ? BoldFontFile() : RegularFontFile();
}

namespace {

// A face's advance widths and vertical metrics in font units, read once and
// never changed after, so that any thread may measure.
class Metrics {
public:
    explicit Metrics(Weight weight) {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        const std::span<const std::uint8_t> file = FontFile(weight);
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), 0, &face) != 0)
            throw std::runtime_error("the embedded font cannot be read");
        unitsPerEm_ = face->units_per_EM;
        ascender_ = face->ascender;
        descender_ = -face->descender;
        const auto advance = [&](FT_UInt glyph) {
            FT_Fixed units = 0;
            FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units);
            return static_cast<std::int32_t>(units);
        };
        missing_ = advance(0);
        low_.fill(missing_);
        FT_UInt glyph = 0;
        for (FT_ULong cp = FT_Get_First_Char(face, &glyph); glyph != 0; cp = FT_Get_Next_Char(face, cp, &glyph)) {
            if (cp < low_.size()) {
                low_[cp] = advance(glyph);
                lowGlyph_[cp] = glyph;
            } else {
                high_[static_cast<char32_t>(cp)] = advance(glyph);
                highGlyph_[static_cast<char32_t>(cp)] = glyph;
            }
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // The glyph of a character; 0 when the font lacks it.
    std::uint32_t Glyph(char32_t cp) const {
        if (cp < lowGlyph_.size()) return lowGlyph_[cp];
        const auto at = highGlyph_.find(cp);
        return at == highGlyph_.end() ? 0 : at->second;
    }
    std::int32_t Advance(char32_t cp) const {
        if (cp < low_.size()) return low_[cp];
        const auto at = high_.find(cp);
        return at == high_.end() ? missing_ : at->second;
    }
    double Scale(double size) const { return size / unitsPerEm_; }
    double ascender() const { return ascender_; }
    double descender() const { return descender_; }

private:
    std::array<std::int32_t, 0x800> low_{};
    std::array<std::uint32_t, 0x800> lowGlyph_{};
    std::unordered_map<char32_t, std::int32_t> high_;
    std::unordered_map<char32_t, std::uint32_t> highGlyph_;
    std::int32_t missing_ = 0;
    double unitsPerEm_ = 2048, ascender_ = 0, descender_ = 0;
};

// The first call loads both weights, whichever is asked for; the language makes the initialisation
// of local statics safe between threads.
const Metrics& MetricsOf(Weight weight) {
    static const Metrics regular(Weight::Regular);
    static const Metrics bold(Weight::Bold);
    return weight == Weight::Bold ? bold : regular;
}

}  // namespace

ShapedLine ShapeLine(std::string_view utf8, double size, Weight weight) {
    if (!PlainText(utf8)) return ShapeLineWithHarfBuzz(utf8, size, weight);
    // Each character its own glyph with its own advance, as HarfBuzz gives
    // them without kerning and ligatures.
    const Metrics& m = MetricsOf(weight);
    const double scale = m.Scale(size);
    const int face = weight == Weight::Bold ? kBoldFace : kRegularFace;
    ShapedLine line;
    line.glyphs.reserve(utf8.size());
    std::int64_t units = 0;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
        const std::int32_t advance = m.Advance(cp);
        units += advance;
        line.glyphs.push_back({face, m.Glyph(cp), static_cast<double>(advance) * scale, 0, 0});
    });
    line.width = static_cast<double>(units) * scale;
    return line;
}

double TextWidth(std::string_view utf8, double size, Weight weight) {
    if (!PlainText(utf8)) return ShapeLineWithHarfBuzz(utf8, size, weight).width;
    const Metrics& m = MetricsOf(weight);
    std::int64_t units = 0;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) { units += m.Advance(cp); });
    return static_cast<double>(units) * m.Scale(size);
}

double CharAdvance(char32_t cp, double size, Weight weight) {
    const Metrics& m = MetricsOf(weight);
    return static_cast<double>(m.Advance(cp)) * m.Scale(size);
}

double Ascent(double size, Weight weight) {
    const Metrics& m = MetricsOf(weight);
    return m.ascender() * m.Scale(size);
}

double Descent(double size, Weight weight) {
    const Metrics& m = MetricsOf(weight);
    return m.descender() * m.Scale(size);
}

namespace {

// FitText of a text that shaping may join, reorder or place marks in: the
// longest start of it, cut between letters, that fits with the ellipsis
// shaped after it.
std::string FitShapedText(std::string_view utf8, double maxWidth, double size, Weight weight) {
    if (TextWidth(utf8, size, weight) <= maxWidth) return std::string(utf8);
    if (TextWidth(kEllipsis, size, weight) > maxWidth) return {};  // not even the ellipsis fits
    const std::vector<std::size_t> cuts = CutPoints(utf8);
    const auto cut = [&](std::size_t k) { return std::string(utf8.substr(0, cuts[k])) + std::string(kEllipsis); };
    // The widths grow with the length (near enough: a letter joined to the
    // next may be narrower than alone), so the longest that fits is halved to.
    std::size_t fits = 0, tooLong = cuts.size();  // cuts[0, fits) fit; cuts[tooLong...] do not
    while (fits < tooLong) {
        const std::size_t k = fits + (tooLong - fits) / 2;
        if (TextWidth(cut(k), size, weight) <= maxWidth) fits = k + 1;
        else tooLong = k;
    }
    return fits == 0 ? std::string(kEllipsis) : cut(fits - 1);
}

}  // namespace

std::string FitText(std::string_view utf8, double maxWidth, double size, Weight weight) {
    if (!PlainText(utf8)) return FitShapedText(utf8, maxWidth, size, weight);
    const Metrics& m = MetricsOf(weight);
    const double scale = m.Scale(size);
    const double ellipsis = TextWidth(kEllipsis, size, weight);
    std::int64_t units = 0;
    std::size_t fits = 0;  // bytes that fit with the ellipsis after them
    bool cut = false;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t at, std::size_t length) {
        if (cut) return;
        units += m.Advance(cp);
        if (static_cast<double>(units) * scale + ellipsis <= maxWidth) fits = at + length;
        if (static_cast<double>(units) * scale > maxWidth) cut = true;
    });
    if (!cut) return std::string(utf8);
    if (ellipsis > maxWidth) return {};  // not even the ellipsis fits
    return std::string(utf8.substr(0, fits)) + std::string(kEllipsis);
}

std::string CutText(std::string_view utf8, std::size_t maxCharacters) {
    std::size_t count = 0, end = utf8.size();
    bool cut = false;
    ForEachCodePoint(utf8, [&](char32_t, std::size_t at, std::size_t) {
        // The character after the last one allowed marks the cut: with a limit of 3, the fourth
        // sets `end` to its own offset, while a text of exactly three stays as it is.
        if (count++ == maxCharacters && !cut) {
            end = at;
            cut = true;
        }
    });
    if (!cut) return std::string(utf8);
    return std::string(utf8.substr(0, end)) + std::string(kEllipsis);
}

namespace {

// The text without the spaces it ends in.
std::string_view TrimEnd(std::string_view utf8) {
    for (;;) {
        if (!utf8.empty() && utf8.back() == ' ') utf8.remove_suffix(1);
        else if (utf8.ends_with("\xE3\x80\x80")) utf8.remove_suffix(3);  // the ideographic space
        else return utf8;
    }
}

// A line ends within a rounding error of its room.
constexpr double kSlack = 1e-6;

bool Fits(std::string_view utf8, double maxWidth, double size, Weight weight) {
    return TextWidth(TrimEnd(utf8), size, weight) <= maxWidth + kSlack;
}

// The largest k in [0, count) for which `fits(k)` holds, counting on it to
// hold for every smaller k; `count` when it holds for none. A text's starts
// grow wider with their length (near enough: a letter joined to the next
// may be narrower than alone), so the longest that fits is halved to.
template <class Fits>
std::size_t LastFitting(std::size_t count, Fits fits) {
    std::size_t lo = 0, hi = count;  // [0, lo) fit; [hi, count) do not
    while (lo < hi) {
        const std::size_t k = lo + (hi - lo) / 2;
        if (fits(k)) lo = k + 1;
        else hi = k;
    }
    return lo == 0 ? count : lo - 1;
}

}  // namespace

std::vector<std::string> WrapText(std::string_view utf8, double maxWidth, double size, Weight weight,
                                  std::size_t maxLines, bool partWords) {
    if (maxLines <= 1 || Fits(utf8, maxWidth, size, weight))
        return {FitText(TrimEnd(utf8), maxWidth + kSlack, size, weight)};
    const std::vector<std::size_t> breaks = LineBreaks(utf8);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (lines.size() + 1 < maxLines) {
        const std::string_view rest = utf8.substr(start);
        if (Fits(rest, maxWidth, size, weight)) break;
        // The breaks after `start`, and the longest line up to one of them that fits.
        const auto first = std::upper_bound(breaks.begin(), breaks.end(), start);
        const auto count = static_cast<std::size_t>(breaks.end() - first);
        const auto lineTo = [&](std::size_t end) { return utf8.substr(start, end - start); };
        const std::size_t k =
            LastFitting(count, [&](std::size_t i) { return Fits(lineTo(first[static_cast<std::ptrdiff_t>(i)]), maxWidth, size, weight); });
        std::size_t end = 0;
        if (k < count) {
            end = first[static_cast<std::ptrdiff_t>(k)];
        } else {
            // Its first word alone is wider than a line: parted between two
            // letters where the lines left hold all of it, else cut here.
            if (!partWords) break;
            const std::size_t wordEnd = count > 0 ? *first : utf8.size();
            const auto longestStart = [&](std::size_t from) {  // of the word from `from`, that fits; `from` if none
                std::vector<std::size_t> cuts;
                for (std::size_t cut : CutPoints(utf8.substr(from, wordEnd - from))) cuts.push_back(from + cut);
                const std::size_t c = LastFitting(cuts.size(), [&](std::size_t i) {
                    return Fits(utf8.substr(from, cuts[i] - from), maxWidth, size, weight);
                });
                return c == cuts.size() ? from : cuts[c];
            };
            end = longestStart(start);
            std::size_t at = end, left = maxLines - lines.size() - 1;
            while (at != start && left > 0 && !Fits(utf8.substr(at, wordEnd - at), maxWidth, size, weight)) {
                const std::size_t next = longestStart(at);
                at = next == at ? start : next;
                --left;
            }
            if (at == start || left == 0) break;  // the word does not fit in the lines left
        }
        lines.emplace_back(TrimEnd(lineTo(end)));
        start = end;
    }
    lines.push_back(FitText(TrimEnd(utf8.substr(start)), maxWidth + kSlack, size, weight));
    return lines;
}

double TwoLineWidth(std::string_view utf8, double size, Weight weight) {
    const double whole = TextWidth(TrimEnd(utf8), size, weight);
    const std::vector<std::size_t> breaks = LineBreaks(utf8);
    if (breaks.empty()) return whole;
    // The first line grows and the second shrinks with the break: the least
    // of the wider of the two lies where they cross.
    const auto first = [&](std::size_t k) { return TextWidth(TrimEnd(utf8.substr(0, breaks[k])), size, weight); };
    const auto second = [&](std::size_t k) { return TextWidth(TrimEnd(utf8.substr(breaks[k])), size, weight); };
    std::size_t k = LastFitting(breaks.size(), [&](std::size_t i) { return first(i) <= second(i); });
    if (k == breaks.size()) k = 0;  // the first line is the wider at every break
    double best = whole;
    for (std::size_t i : {k, k + 1})
        if (i < breaks.size()) best = std::min(best, std::max(first(i), second(i)));
    return best;
}

}  // namespace rostermark::drawing

// A null pointer is replaced first, since a string_view cannot be built from one.
extern "C" double rostermark_text_width(const char* utf8, double size, int bold) {
    return rostermark::drawing::TextWidth(utf8 == nullptr ? "" : utf8, size,
                                          bold != 0 ? rostermark::drawing::Weight::Bold
                                                    : rostermark::drawing::Weight::Regular);
}
