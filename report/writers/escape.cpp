#include "report/writers/escape.hpp"

#include <algorithm>

#include "platform/utf8.hpp"

namespace rostermark {

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

}  // namespace

std::string HtmlText(std::string_view text) {
    std::string out;
    for (char c : OneLineText(text)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {

bool IsWww(std::string_view three) {
    return three.size() == 3 &&
           std::ranges::all_of(three, [](char c) { return c == 'w' || c == 'W'; });
}

}  // namespace

std::string MarkdownText(std::string_view text) {
    constexpr std::string_view kSpecial = "\\`*_[]<|~&#";
    const std::string line = OneLineText(text);
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // GitHub makes a link of "www." and "scheme://" in plain text, so a
        // traded save could plant one; an escaped dot or colon shows the same.
        const bool link = (c == '.' && i >= 3 && IsWww(std::string_view(line).substr(i - 3, 3))) ||
                          (c == ':' && line.compare(i + 1, 2, "//") == 0);
        if (link || kSpecial.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string BBCodeText(std::string_view text) {
    std::string out;
    for (char c : OneLineText(text)) {
        out += c;
        if (c == '[') out += kZeroWidthSpace;
    }
    return out;
}

namespace {

// A spreadsheet takes a cell that starts with = + - or @ for a formula, and
// one that trims blanks on import looks past them: spaces and no-break spaces
// here, as tabs and line breaks are spaces by now. A cell that starts with a
// tab or a carriage return is taken for one by some as well.
bool StartsLikeFormula(std::string_view text, std::string_view line) {
    if (!text.empty() && (text.front() == '\t' || text.front() == '\r')) return true;
    constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    while (!line.empty()) {
        if (line.front() == ' ') line.remove_prefix(1);
        else if (line.starts_with(kNoBreakSpace)) line.remove_prefix(kNoBreakSpace.size());
        else return std::string_view("=+-@").find(line.front()) != std::string_view::npos;
    }
    return false;
}

}  // namespace

std::string CsvField(std::string_view text) {
    std::string line = OneLineText(text);
    // Names come from traded saved games: they stay text, never a formula.
    if (StartsLikeFormula(text, line)) line.insert(line.begin(), '\'');
    if (line.find_first_of(",\";") == std::string::npos) return line;
    std::string out = "\"";
    for (char c : line) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string JsonText(std::string_view text) { return OneLineText(text); }

}  // namespace rostermark
