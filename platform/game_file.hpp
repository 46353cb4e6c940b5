#pragma once
// Reading the game's files: binary game files opened for reading only, and the
// whole-file line loader for the game's text files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace rostermark {

// Display form of a path for error details.
std::string PathText(const std::filesystem::path& path);

// A binary game file (equipment, saved game, campaign). Opened for reading
// only and shared with other readers and writers, so files on read-only media
// or without write permission still load. A missing file, a folder or an
// unreadable file raises GameError.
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

private:
    std::size_t ReadSome(std::uint8_t* dst, std::size_t count);

    std::string name_;
    std::size_t position_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Splits text the way the game's text files are read: a line ends at CR, LF or
// CR LF; a last line without an end still counts; a line end at the very end
// adds no empty line; the first NUL ends the text.
std::vector<std::string> SplitLines(std::string_view text);

// Reads the whole file (opened for reading, shared) and splits it into lines.
std::vector<std::string> LoadLines(const std::filesystem::path& path);

}  // namespace rostermark
