/*
 * Holds a report as lines in which no CR LF pair remains: text coming in is split at those pairs,
 * and Text puts one back after each line. Add appends through Insert, and Put falls back on it
 * when the new text has several lines. Positions are checked in Get and Insert, which raise
 * GameError.
 */
#include "report/writers/report_lines.hpp"

#include "platform/error.hpp"
#include "platform/translation.hpp"

namespace rostermark {

// "a\r\nb\r\n" gives "a", "b" and an empty last piece; a lone CR or LF stays inside its piece.
std::vector<std::string> SplitAtCrLf(std::string_view text) {
    std::vector<std::string> pieces;
    for (;;) {
        auto p = text.find("\r\n");
        if (p == std::string_view::npos) break;
        pieces.emplace_back(text.substr(0, p));
        text.remove_prefix(p + 2);
    }
    pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> ReportLines::TakeLines() {
    std::vector<std::string> lines(std::make_move_iterator(lines_.begin()),
                                   std::make_move_iterator(lines_.end()));
    lines_.clear();
    return lines;
}

void ReportLines::Add(std::string_view text) { Insert(lines_.size(), text); }

void ReportLines::Add(std::string&& text) {
    if (text.find("\r\n") != std::string::npos) return Insert(lines_.size(), text);
    lines_.push_back(std::move(text));
}

void ReportLines::Insert(std::size_t i, std::string_view text) {
    // i equal to the count is allowed: that is how Add appends.
    if (i > lines_.size())
        throw GameError(Said{TrMark("report"), {}},
                        Said{TrMark("line {line} is past the report's {count} lines"),
                             {{"line", std::to_string(i)}, {"count", std::to_string(lines_.size())}}});
    if (text.find("\r\n") == std::string_view::npos) {
        lines_.emplace(lines_.begin() + static_cast<std::ptrdiff_t>(i), text);
        return;
    }
    auto pieces = SplitAtCrLf(text);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i),
                  std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
}

const std::string& ReportLines::Get(std::size_t i) const {
    if (i >= lines_.size())
        throw GameError(Said{TrMark("report"), {}},
                        Said{TrMark("line {line} is outside the report's {count} lines"),
                             {{"line", std::to_string(i)}, {"count", std::to_string(lines_.size())}}});
    return lines_[i];
}

void ReportLines::Put(std::size_t i, std::string_view text) {
    Get(i);  // checks i
    if (text.find("\r\n") == std::string_view::npos) {
        lines_[i].assign(text);
        return;
    }
    std::string copy(text);  // text may point into the line being replaced
    // With the last line erased, i equals the new count, which Insert still accepts.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    Insert(i, copy);
}

std::string ReportLines::Text() const {
    std::size_t size = 0;
    // The 2 is for each line's CR LF, so the text is allocated once.
    for (const auto& line : lines_) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void ReportLines::SetText(std::string_view text) {
    lines_.clear();
    if (text.empty()) return;
    auto pieces = SplitAtCrLf(text);
    // "a\r\n" becomes one line and "a\r\n\r\n" two, the second empty: just one trailing piece is
    // dropped.
    if (pieces.back().empty()) pieces.pop_back();
    lines_.assign(std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
}

}  // namespace rostermark
