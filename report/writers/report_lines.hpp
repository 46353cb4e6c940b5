#pragma once
// The report as a list of lines, with the semantics of a multi-line text box:
// a text holding a CR LF pair becomes several lines, and later positions count
// the lines as they then stand.

#include <cstddef>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rostermark {

class ReportLines {
public:
    void Clear() { lines_.clear(); }
    void Add(std::string_view text);
    // The same, taking the text over when it is one line.
    void Add(std::string&& text);
    void Add(const char* text) { Add(std::string_view(text)); }
    // Inserts before line i (0 <= i <= count); later lines move down.
    void Insert(std::size_t i, std::string_view text);
    // Line i; raises GameError outside the list.
    const std::string& Get(std::size_t i) const;
    // Replaces line i with `text` (which may itself become several lines).
    void Put(std::size_t i, std::string_view text);

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces everything; a final CR LF adds no empty line.
    void SetText(std::string_view text);

    std::size_t count() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    const std::deque<std::string>& lines() const { return lines_; }
    // The lines, moved out; the list is empty afterwards.
    std::vector<std::string> TakeLines();

private:
    // A deque: the summary goes in front of the unit list, and a line put
    // near the start moves only the lines before it.
    std::deque<std::string> lines_;
};

// Splits at CR LF pairs only; always at least one piece.
std::vector<std::string> SplitAtCrLf(std::string_view text);

}  // namespace rostermark
