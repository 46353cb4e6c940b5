#pragma once
// Reading the game's files: binary game files opened for reading only, a
// game file held in memory, and the bounded reading of the game's text files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text_lines.hpp"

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

}  // namespace rostermark
