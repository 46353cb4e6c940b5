#include "gamedata/text_list.hpp"

#include "platform/error.hpp"
#include "platform/game_file.hpp"

namespace rostermark {

void TextList::Load(const std::filesystem::path& file) {
    source_ = PathText(file);
    lines_.clear();
    lines_ = LoadLines(file, kTextListLines);
}

void TextList::LoadFirstLine(const std::filesystem::path& file) {
    source_ = PathText(file);
    lines_.clear();
    if (auto line = rostermark::LoadFirstLine(file)) lines_.push_back(std::move(*line));
}

const std::string& TextList::Line(std::int64_t i) const {
    if (i < 0 || static_cast<std::uint64_t>(i) >= lines_.size())
        throw GameError(source_, "line " + std::to_string(i) + " is outside the list of " +
                                     std::to_string(lines_.size()) + " lines");
    return lines_[static_cast<std::size_t>(i)];
}

}  // namespace rostermark
