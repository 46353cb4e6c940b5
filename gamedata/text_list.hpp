#pragma once
// A line-oriented text list of the game (equipment names, nation names, a
// scenario's text), loaded whole and read by checked line number.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rostermark {

class TextList {
public:
    // Replaces the contents with the lines of the file. Raises GameError when
    // the file cannot be opened or read.
    void Load(const std::filesystem::path& file);

    // Line i, counted from 0. A line outside the list raises GameError naming
    // the list's file; `i` is signed so that a lookup of line -1 says so.
    const std::string& Line(std::int64_t i) const;

    std::size_t count() const { return lines_.size(); }
    const std::string& source() const { return source_; }

private:
    std::vector<std::string> lines_;
    std::string source_;
};

}  // namespace rostermark
