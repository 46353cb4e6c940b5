/*
 * Loads a text file as numbered lines and hands them out by checked index. Either read method
 * replaces the list, and Line then serves views into it.
 */
#include "gamedata/text_list.hpp"

#include <stdexcept>

#include "platform/error.hpp"

namespace rostermark {

void TextList::Read(GameFile& file, const LineChoice* keep) {
    source_ = file.name();
    // Emptied before the read, so that a failing read leaves no lines of the previous file under
    // the new name.
    lines_ = {};
    lines_ = ReadLines(file, kTextListLines, kMaxTextFileSize, keep);
}

void TextList::ReadFirstLine(GameFile& file) {
    source_ = file.name();
    lines_ = {};
    // When no line comes back the list stays empty, and Line(0) raises GameError.
    if (auto line = rostermark::ReadFirstLine(file)) lines_ = TextLines::OneLine(*line);
}

std::string_view TextList::Line(std::int64_t i) const {
    if (i < 0 || static_cast<std::uint64_t>(i) >= lines_.size())
        throw GameError(source_, "line " + std::to_string(i) + " is outside the list of " +
                                     std::to_string(lines_.size()) + " lines");
    if (!lines_.kept(static_cast<std::size_t>(i)))
        throw std::logic_error("line " + std::to_string(i) + " of " + source_ + " was not kept");
    // Length is checked per lookup, so an overlong line that is not asked for does no harm.
    const std::string_view line = lines_[static_cast<std::size_t>(i)];
    if (line.size() > kMaxTextLine)
        throw GameError(source_, "line " + std::to_string(i) + " is " + std::to_string(line.size()) +
                                     " bytes, longer than the " + std::to_string(kMaxTextLine) +
                                     " a game text may have");
    return line;
}

}  // namespace rostermark
