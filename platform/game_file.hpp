#pragma once
// Reading the game's files: binary game files opened for reading only, and the
// bounded line loader for the game's text files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// A game file, opened for reading only and shared with other readers and
// writers, so files on read-only media or without write permission still load.
// The open never blocks and never takes a terminal as the controlling one;
// anything but a regular file (on Windows: a disk file), such as a folder, a
// named pipe or a device, is refused before the first read. A missing or
// unreadable file raises GameError too.
class BinaryGameFile {
public:
    explicit BinaryGameFile(const std::filesystem::path& path);
    ~BinaryGameFile();
    BinaryGameFile(const BinaryGameFile&) = delete;
    BinaryGameFile& operator=(const BinaryGameFile&) = delete;

    // Fills `dst` completely or raises when the file holds fewer bytes.
    void ReadExact(std::span<std::uint8_t> dst);
    // Reads up to dst.size() bytes; a shorter file is no error. Returns the count.
    std::size_t ReadAtMost(std::span<std::uint8_t> dst);

    const std::string& name() const { return name_; }
    std::size_t position() const { return position_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }

private:
    std::size_t ReadSome(std::uint8_t* dst, std::size_t count);

    std::string name_;
    std::size_t position_ = 0;
    std::uint64_t size_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Splits text the way the game's text files are read: a line ends at CR, LF or
// CR LF; a last line without an end still counts; a line end at the very end
// adds no empty line; the first NUL ends the text. At most `maxLines` lines.
std::vector<std::string> SplitLines(std::string_view text, std::size_t maxLines = kAllLines);

// The lines of a text file from where `file` stands, the first `maxLines`
// of them kept. A file of more than `maxBytes` raises GameError naming it: at
// once when its size says so, or as soon as the reading passes the bound (a
// file can grow while it is read).
std::vector<std::string> ReadLines(BinaryGameFile& file, std::size_t maxLines = kAllLines,
                                   std::uint64_t maxBytes = kMaxTextFileSize);

// Line 0 of a text file, reading only up to its first CR, LF or NUL, within
// the same bound. Nothing when the file has no line 0 (it is empty or starts
// with a NUL).
std::optional<std::string> ReadFirstLine(BinaryGameFile& file,
                                         std::uint64_t maxBytes = kMaxTextFileSize);

// Open the text file and read it as ReadLines and ReadFirstLine do.
std::vector<std::string> LoadLines(const std::filesystem::path& path,
                                   std::size_t maxLines = kAllLines);
std::optional<std::string> LoadFirstLine(const std::filesystem::path& path);

}  // namespace rostermark
