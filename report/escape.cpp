#include "report/escape.hpp"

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

std::string MarkdownText(std::string_view text) {
    constexpr std::string_view kSpecial = "\\`*_[]<|~&#";
    std::string out;
    for (char c : OneLineText(text)) {
        if (kSpecial.find(c) != std::string_view::npos) out += '\\';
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

std::string CsvField(std::string_view text) {
    std::string line = OneLineText(text);
    // A spreadsheet takes a cell that starts like this for a formula; names
    // come from traded saved games, so they are kept text.
    if (!line.empty() && std::string_view("=+-@").find(line.front()) != std::string_view::npos)
        line.insert(line.begin(), '\'');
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
