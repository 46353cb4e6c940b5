#include "report/escape.hpp"

#include <algorithm>

namespace rostermark {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence starting at text[i] (a byte of
// 0x80 or more), or 0 when it is not one.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) -> unsigned char {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    const unsigned char lead = at(0);
    const unsigned char second = at(1);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!IsContinuation(at(k))) return 0;
    return length;
}

}  // namespace

std::string OneLineText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            i += 2;
        } else if (c == '\r' || c == '\n' || c == '\t') {
            out += ' ';
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = SequenceLength(text, i); n == 0) {
            out += kReplacement;
            ++i;
        } else {
            // U+0080-U+009F are C2 80 to C2 9F.
            const bool c1Control = c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
            if (!c1Control) out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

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
