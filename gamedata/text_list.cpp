/*
 * Loads a file's lines and hands them out by checked number; each load replaces the source name
 * along with the lines, so a failed lookup names the file it searched.
 */
#include "gamedata/text_list.hpp"

#include <stdexcept>

#include "platform/error.hpp"
#include "platform/translation.hpp"

namespace rostermark {

void TextList::Read(GameFile& file, const LineChoice* keep) {
    source_ = file.name();
    // Emptied before the read, so that one that throws leaves no lines of the earlier file under
    // the new name.
    lines_ = {};
    lines_ = ReadLines(file, kTextListLines, kMaxTextFileSize, keep);
}

void TextList::ReadFirstLine(GameFile& file) {
    source_ = file.name();
    lines_ = {};
    // A file that yields no line leaves the list empty, and Line(0) then raises GameError.
    if (auto line = rostermark::ReadFirstLine(file)) lines_ = TextLines::OneLine(*line);
}

std::string_view TextList::Line(std::int64_t i) const {
    // With 3 lines, 0 to 2 pass while -1 and 3 throw.
    if (i < 0 || static_cast<std::uint64_t>(i) >= lines_.size())
        throw GameError(source_, Said{TrMark("line {line} is outside the list of {count} lines"),
                                      {{"line", std::to_string(i)}, {"count", std::to_string(lines_.size())}}});
    if (!lines_.kept(static_cast<std::size_t>(i)))
        throw std::logic_error("line " + std::to_string(i) + " of " + source_ + " was not kept");
    const std::string_view line = lines_[static_cast<std::size_t>(i)];
    // Checked at lookup, not while reading: an overlong line fails only when asked for. 1024 bytes
    // pass, 1025 throw.
    if (line.size() > kMaxTextLine)
        throw GameError(source_, Said{TrMark("line {line} is {size} bytes, longer than the {most} a game text may have"),
                                      {{"line", std::to_string(i)},
                                       {"size", std::to_string(line.size())},
                                       {"most", std::to_string(kMaxTextLine)}}});
    return line;
}

}  // namespace rostermark
