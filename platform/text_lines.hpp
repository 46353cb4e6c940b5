#pragma once
// The one line splitter of the game's text files: where a line ends, and the
// lines of a text kept as views into one buffer.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace rostermark {

// No limit on the number of lines.
inline constexpr std::size_t kAllLines = std::numeric_limits<std::size_t>::max();

// How the game's text files are split into lines: a line ends at CR, LF or
// CR LF; a last line without an end still counts; a line end at the very end
// adds no empty line; the first NUL ends the text. LineSplitter is the one
// place that splits so, whether the text comes whole or in pieces.

// The lines of one text file, as views into one buffer that it owns: a list
// of 10001 names is one allocation for the text and one for where its lines
// are, not a string per line. A reading may keep the text of only some lines
// (see ReadLines); the others are still counted.
class TextLines {
public:
    class const_iterator;
    using value_type = std::string_view;
    using iterator = const_iterator;

    TextLines() = default;
    // Takes the text over and splits it in place, at most `maxLines` lines;
    // a text of far more than its lines (past a NUL, or past the lines asked
    // for) keeps only what they need. REQUIRES: size below 4 GiB.
    explicit TextLines(std::string text, std::size_t maxLines = kAllLines);
    // A list of this one line, whatever it holds.
    static TextLines OneLine(std::string_view line);

    // The lines counted, their text kept or not.
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Whether the text of line i was kept. REQUIRES: i < size().
    bool kept(std::size_t i) const { return !chosen_ || PlaceOf(i) < lines_.size(); }
    // REQUIRES: kept(i).
    std::string_view operator[](std::size_t i) const {
        const Line& line = lines_[chosen_ ? PlaceOf(i) : i];
        return {text_.data() + line.at, line.size};
    }
    // REQUIRES: every line was kept.
    const_iterator begin() const;
    const_iterator end() const;

private:
    friend class LineSplitter;

    struct Line {
        std::uint32_t at = 0;
        std::uint32_t size = 0;
    };
    // When only some are kept (chosen_): the place of line i in lines_, or
    // lines_.size() when it was not kept. A bit per line counted and a count
    // per 64 of them, not a table of places over every line.
    std::size_t PlaceOf(std::size_t i) const {
        const std::size_t word = i / 64;
        if (word >= keptBits_.size()) return lines_.size();
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if ((keptBits_[word] & bit) == 0) return lines_.size();
        return keptBefore_[word] + static_cast<std::size_t>(std::popcount(keptBits_[word] & (bit - 1)));
    }
    // Line n, the last of lines_, was kept. REQUIRES: n above every line kept before.
    void MarkKept(std::size_t n);

    std::string text_;
    std::vector<Line> lines_;  // the lines kept, in order
    // When chosen_: bit n % 64 of word n / 64 for line n kept, and per word
    // the lines kept before its first.
    std::vector<std::uint64_t> keptBits_;
    std::vector<std::uint32_t> keptBefore_;
    bool chosen_ = false;
    std::size_t count_ = 0;
};

class TextLines::const_iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const { return (*lines_)[i_]; }
    const_iterator& operator++() {
        ++i_;
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator before = *this;
        ++i_;
        return before;
    }
    bool operator==(const const_iterator&) const = default;

private:
    friend class TextLines;
    const_iterator(const TextLines* lines, std::size_t i) : lines_(lines), i_(i) {}
    const TextLines* lines_ = nullptr;
    std::size_t i_ = 0;
};

inline TextLines::const_iterator TextLines::begin() const { return {this, 0}; }
inline TextLines::const_iterator TextLines::end() const { return {this, count_}; }

// Which lines' text a reading keeps: line i when i < size() and [i] is set.
// Given as a pointer, null keeping every line. A byte per line, not a bit:
// it is looked at for every line read and counted whole.
using LineChoice = std::vector<std::uint8_t>;

// Splits a text that arrives in pieces (a CR LF may be cut between two of
// them), keeping the text of the lines that `keep` chooses (every line
// without it) and counting the others. REQUIRES: `keep` outlives the splitter.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t maxLines = kAllLines, const LineChoice* keep = nullptr);
    void Add(std::string_view piece);
    // True once the rest of the text can add no line: a NUL came, or the
    // last line asked for ended.
    bool done() const { return ended_; }
    // The lines; the splitter is spent.
    TextLines Finish();

private:
    friend class TextLines;
    // Splits `text` whole, in place: its lines are places in it, nothing is copied.
    LineSplitter(std::string text, std::size_t maxLines);

    bool Keeps(std::size_t line) const;
    void Open(std::size_t at);
    void Append(std::string_view bytes);
    // Counts the line that ends; true when it was the last one asked for.
    bool EndLine();

    TextLines lines_;
    std::size_t maxLines_;
    const LineChoice* keep_;
    bool inPlace_ = false;      // the bytes are lines_'s own text: nothing is copied
    bool ended_;                // a NUL, or the last line asked for: the rest is not split
    bool afterCr_ = false;      // the last piece ended in CR
    bool open_ = false;         // the current line has begun
    bool keepCurrent_ = false;
    std::size_t currentAt_ = 0;   // where the current line starts in lines_'s text
    std::size_t currentEnd_ = 0;  // in place: where it ends so far
};

// The lines of `text`, split as the game's text files are, at most `maxLines`.
TextLines SplitLines(std::string_view text, std::size_t maxLines = kAllLines);

}  // namespace rostermark
