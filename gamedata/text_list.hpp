#pragma once
// A line-oriented text list of the game (equipment names, nation names, a
// scenario's text), read by checked line number.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/game_file.hpp"

namespace rostermark {

// The lines a list keeps: as many as the largest list has (equipment names,
// ids 0 to 10000). No lookup reaches further, and a file of many short lines
// cannot fill the memory.
inline constexpr std::size_t kTextListLines = 10001;

// The longest line a lookup gives: far above any name or title of the game,
// and low enough that a report of 1000 units naming it stays small.
inline constexpr std::size_t kMaxTextLine = 1024;

class TextList {
public:
    // Replaces the contents with the first kTextListLines lines of the file
    // (on disk or in memory). Raises GameError when the file cannot be read,
    // or is larger than a game text file may be. With `keep`, only the text
    // of the lines it chooses is kept (every line is counted); a lookup of
    // another line is a fault of the caller, not of the file.
    void Read(GameFile& file, const LineChoice* keep = nullptr);
    // The same for a list of which only line 0 is used (a scenario's text):
    // the file is read no further than the end of that line.
    void ReadFirstLine(GameFile& file);

    // Line i, counted from 0, valid as long as the list. A line outside the
    // list, or longer than kMaxTextLine, raises GameError naming the list's
    // file; `i` is signed so that a lookup of line -1 says so.
    std::string_view Line(std::int64_t i) const;

    // The lines kept.
    std::size_t count() const { return lines_.size(); }
    const std::string& source() const { return source_; }

private:
    TextLines lines_;
    std::string source_;
};

}  // namespace rostermark
