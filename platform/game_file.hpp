#pragma once
// Reading the game's files: binary game files opened for reading only, and the
// bounded line loader for the game's text files.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rostermark {

// Display form of a path for error details (UTF-8 on Windows, the bytes of the
// name elsewhere).
std::string PathText(const std::filesystem::path& path);

// The path a text names, the reverse of PathText: UTF-8 on Windows (a command
// line or a decoded name), the bytes as they are elsewhere.
std::filesystem::path PathFromText(std::string_view text);

// A text file larger than this is refused unread. The game's largest lists
// (10001 equipment names) are far below it.
inline constexpr std::uint64_t kMaxTextFileSize = std::uint64_t{16} << 20;  // 16 MiB

// No limit on the number of lines.
inline constexpr std::size_t kAllLines = std::numeric_limits<std::size_t>::max();

// A game file being read: from disk (BinaryGameFile) or from bytes already in
// memory (MemoryGameFile). Every reader of the game's files reads through
// this, so that the same code reads a folder on disk and a game held in
// memory, as the fuzz targets give it.
class GameFile {
public:
    virtual ~GameFile() = default;

    // Fills `dst` completely or raises when the file holds fewer bytes.
    void ReadExact(std::span<std::uint8_t> dst);
    // Reads up to dst.size() bytes; a shorter file is no error. Returns the count.
    std::size_t ReadAtMost(std::span<std::uint8_t> dst);

    // The file's name, for details.
    const std::string& name() const { return name_; }
    std::size_t position() const { return position_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }

protected:
    explicit GameFile(std::string name) : name_(std::move(name)) {}
    // Up to `count` bytes at the position; 0 only at the end.
    virtual std::size_t ReadSome(std::uint8_t* dst, std::size_t count) = 0;

    std::uint64_t size_ = 0;

private:
    std::string name_;
    std::size_t position_ = 0;
};

// A game file, opened for reading only and shared with other readers and
// writers, so files on read-only media or without write permission still load.
// The open never blocks and never takes a terminal as the controlling one;
// anything but a regular file (on Windows: a disk file), such as a folder, a
// named pipe or a device, is refused before the first read. A missing or
// unreadable file raises GameError too.
class BinaryGameFile final : public GameFile {
public:
    explicit BinaryGameFile(const std::filesystem::path& path);
    ~BinaryGameFile() override;
    BinaryGameFile(const BinaryGameFile&) = delete;
    BinaryGameFile& operator=(const BinaryGameFile&) = delete;

private:
    std::size_t ReadSome(std::uint8_t* dst, std::size_t count) override;

#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// The bytes of a game file already in memory, read as a file on disk is.
// REQUIRES: the bytes outlive it.
class MemoryGameFile final : public GameFile {
public:
    MemoryGameFile(std::string name, std::span<const std::uint8_t> bytes);

private:
    std::size_t ReadSome(std::uint8_t* dst, std::size_t count) override;

    std::span<const std::uint8_t> bytes_;
};

// Splits text the way the game's text files are read: a line ends at CR, LF or
// CR LF; a last line without an end still counts; a line end at the very end
// adds no empty line; the first NUL ends the text. At most `maxLines` lines,
// as views into `text`.
std::vector<std::string_view> SplitLines(std::string_view text, std::size_t maxLines = kAllLines);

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
    // Takes the text over and splits it as SplitLines does; a text of far
    // more than its lines (past a NUL, or past the lines asked for) keeps only
    // what they need. REQUIRES: size below 4 GiB.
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

// Splits a text that arrives in pieces as SplitLines splits it whole (a CR LF
// may be cut between two pieces), keeping the text of the lines that `keep`
// chooses (every line without it). REQUIRES: `keep` outlives the splitter.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t maxLines = kAllLines, const LineChoice* keep = nullptr);
    void Add(std::string_view piece);
    // The lines; the splitter is spent.
    TextLines Finish();

private:
    bool Keeps(std::size_t line) const;
    void Open();
    void Append(std::string_view bytes);
    // Counts the line that ends; true when it was the last one asked for.
    bool EndLine();

    TextLines lines_;
    std::size_t maxLines_;
    const LineChoice* keep_;
    bool ended_;                // a NUL, or the last line asked for: the rest is not split
    bool afterCr_ = false;      // the last piece ended in CR
    bool open_ = false;         // the current line has begun
    bool keepCurrent_ = false;
    std::size_t currentAt_ = 0;
};

// The lines of a text file from where `file` stands, the first `maxLines`
// of them counted, the text of those that `keep` chooses kept. A file of more
// than `maxBytes` raises GameError naming it: at once when its size says so,
// or as soon as the reading passes the bound (a file can grow while it is
// read). A reading that keeps only some lines holds only their text, never
// the whole file.
TextLines ReadLines(GameFile& file, std::size_t maxLines = kAllLines,
                    std::uint64_t maxBytes = kMaxTextFileSize, const LineChoice* keep = nullptr);

// Line 0 of a text file, reading only up to its first CR, LF or NUL, within
// the same bound. Nothing when the file has no line 0 (it is empty or starts
// with a NUL).
std::optional<std::string> ReadFirstLine(GameFile& file,
                                         std::uint64_t maxBytes = kMaxTextFileSize);

// Open the text file and read it as ReadLines and ReadFirstLine do.
TextLines LoadLines(const std::filesystem::path& path, std::size_t maxLines = kAllLines);
std::optional<std::string> LoadFirstLine(const std::filesystem::path& path);

}  // namespace rostermark
