#pragma once
// A long text shown again with a few lines changed: the lines to replace,
// so that a text area replaces only those rather than laying the whole text
// out anew (the History page of a long run after each new version of the
// saved game changes a few of its many lines).

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace rostermark {

// The lines of `text`, split at each "\r\n" or "\n" as a text area splits
// it, a text that ends with one ending in an empty line. (A text area also
// splits at a "\r" alone and at U+2029, which a line here keeps: the blocks
// it then has are more than the lines.)
std::vector<std::string_view> ShownLines(std::string_view text);

// Lines `first` to `first + replaced` of the text before replaced by `lines`.
struct LineEdit {
    std::size_t first = 0;
    std::size_t replaced = 0;
    std::vector<std::string_view> lines;
};

// Edits that make `before` into `after`, in order, apart from each other;
// none when it would take more than `most` (the whole text is then set
// anew). Each one ends where a few lines of both agree again (or both end),
// found within a reach of lines: what it cannot resynchronise is replaced
// whole. The edits always give `after`; they are fewest where a few lines
// changed apart from each other.
std::optional<std::vector<LineEdit>> LineEdits(const std::vector<std::string_view>& before,
                                               const std::vector<std::string_view>& after, std::size_t most);

}  // namespace rostermark
