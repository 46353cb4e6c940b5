#include "app/window/text_edits.hpp"

#include <algorithm>

namespace rostermark {

std::vector<std::string_view> ShownLines(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
        const std::size_t end = at > start && text[at - 1] == '\r' ? at - 1 : at;
        lines.push_back(text.substr(start, end - start));
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

namespace {

// How far ahead a changed stretch looks for the lines to agree again, and
// how many lines must agree.
constexpr std::size_t kReach = 64;
constexpr std::size_t kAgreeing = 3;

}  // namespace

std::optional<std::vector<LineEdit>> LineEdits(const std::vector<std::string_view>& before,
                                               const std::vector<std::string_view>& after, std::size_t most) {
    std::vector<LineEdit> edits;
    // The lines both begin and end with are left as they are.
    std::size_t i = 0, j = 0;
    std::size_t oldEnd = before.size(), newEnd = after.size();
    while (i < oldEnd && j < newEnd && before[i] == after[j]) ++i, ++j;
    while (oldEnd > i && newEnd > j && before[oldEnd - 1] == after[newEnd - 1]) --oldEnd, --newEnd;
    // Lines x of before and y of after, and the few after each, agree (or
    // both end there).
    const auto agree = [&](std::size_t x, std::size_t y) {
        for (std::size_t r = 0; r < kAgreeing; ++r, ++x, ++y) {
            if (x == oldEnd || y == newEnd) return x == oldEnd && y == newEnd;
            if (before[x] != after[y]) return false;
        }
        return true;
    };
    const auto edit = [&](std::size_t replaced, std::size_t inserted) {
        edits.push_back({i, replaced, {after.begin() + static_cast<std::ptrdiff_t>(j),
                                       after.begin() + static_cast<std::ptrdiff_t>(j + inserted)}});
        i += replaced;
        j += inserted;
        return edits.size() <= most;
    };
    while (i < oldEnd || j < newEnd) {
        if (i < oldEnd && j < newEnd && before[i] == after[j]) {
            ++i, ++j;
            continue;
        }
        // The nearest place, by lines passed on both sides, where they agree again.
        std::optional<std::pair<std::size_t, std::size_t>> again;
        for (std::size_t k = 1; k <= 2 * kReach && !again; ++k)
            for (std::size_t a = k > kReach ? k - kReach : 0; a <= std::min(k, kReach); ++a) {
                const std::size_t b = k - a;
                if (i + a > oldEnd || j + b > newEnd) continue;
                if (agree(i + a, j + b)) {
                    again.emplace(a, b);
                    break;
                }
            }
        const auto [replaced, inserted] = again.value_or(std::pair{oldEnd - i, newEnd - j});
        if (!edit(replaced, inserted)) return std::nullopt;
    }
    return edits;
}

}  // namespace rostermark
