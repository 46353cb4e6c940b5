#pragma once
// A line-oriented text list of the game (equipment names, nation names, a
// scenario's text), read by checked line number.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rostermark {

// The lines a list keeps: as many as the largest list has (equipment names,
// ids 0 to 10000). No lookup reaches further, and a file of many short lines
// cannot fill the memory.
inline constexpr std::size_t kTextListLines = 10001;

class TextList {
public:
    // Replaces the contents with the first kTextListLines lines of the file.
    // Raises GameError when the file cannot be opened or read, or is larger
    // than a game text file may be.
    void Load(const std::filesystem::path& file);
    // The same for a list of which only line 0 is used (a scenario's text):
    // the file is read no further than the end of that line.
    void LoadFirstLine(const std::filesystem::path& file);

    // Line i, counted from 0. A line outside the list raises GameError naming
    // the list's file; `i` is signed so that a lookup of line -1 says so.
    const std::string& Line(std::int64_t i) const;

    // The lines kept.
    std::size_t count() const { return lines_.size(); }
    const std::string& source() const { return source_; }

private:
    std::vector<std::string> lines_;
    std::string source_;
};

}  // namespace rostermark
