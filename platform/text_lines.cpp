#include "platform/text_lines.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rostermark {

namespace {

// A line end or the NUL that ends the text. Most bytes of a text are above
// CR: one comparison for them.
bool IsLineStop(char c) {
    return static_cast<unsigned char>(c) <= '\r' && (c == '\r' || c == '\n' || c == '\0');
}

// The line ends and NULs of a text, found 64 bytes at a time as a bit per
// byte, and handed out one by one from those bits: a list of short lines
// (10001 equipment names) costs a few steps a line, not a search from each
// line's start.
class LineStops {
public:
    explicit LineStops(std::string_view text) : text_(text) {}

    // The first line end or NUL from `i` on, or the text's size.
    std::size_t Next(std::size_t i) {
        for (;;) {
            const std::size_t block = i & ~std::size_t{63};
            if (block >= text_.size()) return text_.size();
            if (block != block_) {
                block_ = block;
                stops_ = StopsAt(block);
            }
            const std::uint64_t ahead = stops_ & (~std::uint64_t{0} << (i - block));
            if (ahead != 0) return block + static_cast<std::size_t>(std::countr_zero(ahead));
            i = block + 64;
        }
    }

private:
    // Bit k for byte block + k when it is CR, LF or NUL; none past the text.
    std::uint64_t StopsAt(std::size_t block) const {
        const char* at = text_.data() + block;
        const std::size_t n = std::min<std::size_t>(64, text_.size() - block);
        std::uint64_t bits = 0;
#ifdef __SSE2__
        if (n == 64) {
            const __m128i cr = _mm_set1_epi8('\r');
            const __m128i lf = _mm_set1_epi8('\n');
            const __m128i nul = _mm_setzero_si128();
            for (int k = 0; k < 4; ++k) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
                const __m128i stops = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)), _mm_cmpeq_epi8(bytes, nul));
                bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stops))} << (16 * k);
            }
            return bits;
        }
#endif
        for (std::size_t k = 0; k < n; ++k)
            if (IsLineStop(at[k])) bits |= std::uint64_t{1} << k;
        return bits;
    }

    std::string_view text_;
    std::size_t block_ = std::string_view::npos;
    std::uint64_t stops_ = 0;
};

}  // namespace

TextLines::TextLines(std::string text, std::size_t maxLines) {
    *this = LineSplitter(std::move(text), maxLines).Finish();
    // A text that holds far more than its lines (past a NUL, or past the
    // lines kept) keeps only what the lines need.
    const std::size_t used = lines_.empty() ? 0 : lines_.back().at + lines_.back().size;
    if (used < text_.size() / 2) {
        text_.resize(used);
        text_.shrink_to_fit();
    }
}

void TextLines::MarkKept(std::size_t n) {
    const std::size_t word = n / 64;
    // Every line kept before n is below it, and so below a word not yet there.
    while (keptBits_.size() <= word) {
        keptBits_.push_back(0);
        keptBefore_.push_back(static_cast<std::uint32_t>(lines_.size() - 1));
    }
    keptBits_[word] |= std::uint64_t{1} << (n % 64);
}

TextLines TextLines::OneLine(std::string_view line) {
    TextLines one;
    one.text_ = line;
    one.lines_.push_back({0, static_cast<std::uint32_t>(line.size())});
    one.count_ = 1;
    return one;
}

LineSplitter::LineSplitter(std::size_t maxLines, const LineChoice* keep)
    : maxLines_(maxLines), keep_(keep), ended_(maxLines == 0) {
    lines_.chosen_ = keep_ != nullptr;
}

LineSplitter::LineSplitter(std::string text, std::size_t maxLines)
    : maxLines_(maxLines), keep_(nullptr), inPlace_(true), ended_(maxLines == 0) {
    lines_.text_ = std::move(text);
    Add(lines_.text_);
}

void LineSplitter::Add(std::string_view piece) {
    if (ended_ || piece.empty()) return;
    std::size_t i = 0;
    if (afterCr_) {
        afterCr_ = false;
        if (piece[0] == '\n') i = 1;  // the rest of a CR LF
    }
    LineStops stops(piece);
    while (i < piece.size()) {
        const std::size_t stop = stops.Next(i);
        if (stop == piece.size()) {
            Append(piece.substr(i));  // the line goes on in the next piece
            return;
        }
        const char c = piece[stop];
        if (open_ || Keeps(lines_.count_)) {
            Append(piece.substr(i, stop - i));
            if (c == '\0' || EndLine()) {
                ended_ = true;
                return;
            }
        } else if (c == '\0') {
            // A line not kept, ended by the text's end: counted when it has bytes.
            if (stop > i) Open(0);
            ended_ = true;
            return;
        } else if (++lines_.count_ == maxLines_) {  // a line not kept: only counted
            ended_ = true;
            return;
        }
        i = stop + 1;
        if (c == '\r') {
            if (i == piece.size()) afterCr_ = true;
            else if (piece[i] == '\n') ++i;
        }
    }
}

TextLines LineSplitter::Finish() {
    if (open_) EndLine();  // a last line without an end
    return std::move(lines_);
}

bool LineSplitter::Keeps(std::size_t line) const {
    return keep_ == nullptr || (line < keep_->size() && (*keep_)[line]);
}

void LineSplitter::Open(std::size_t at) {
    open_ = true;
    keepCurrent_ = Keeps(lines_.count_);
    currentAt_ = currentEnd_ = at;
}

void LineSplitter::Append(std::string_view bytes) {
    if (bytes.empty()) return;
    if (inPlace_) {
        // The bytes are a part of lines_.text_ itself: only where they are counts.
        const auto at = static_cast<std::size_t>(bytes.data() - lines_.text_.data());
        if (!open_) Open(at);
        currentEnd_ = at + bytes.size();
        return;
    }
    if (!open_) Open(lines_.text_.size());
    if (keepCurrent_) lines_.text_.append(bytes);
}

bool LineSplitter::EndLine() {
    // An empty line in place stands where the line before it ended.
    if (!open_) Open(inPlace_ ? currentEnd_ : lines_.text_.size());
    if (keepCurrent_) {
        const std::size_t end = inPlace_ ? currentEnd_ : lines_.text_.size();
        lines_.lines_.push_back({static_cast<std::uint32_t>(currentAt_),
                                 static_cast<std::uint32_t>(end - currentAt_)});
        if (keep_ != nullptr) lines_.MarkKept(lines_.count_);
    }
    open_ = false;
    return ++lines_.count_ == maxLines_;
}

TextLines SplitLines(std::string_view text, std::size_t maxLines) {
    return TextLines(std::string(text), maxLines);
}

}  // namespace rostermark
