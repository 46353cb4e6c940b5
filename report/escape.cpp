/*
 * Reduces text to one line of printable characters and then escapes it for one output syntax. Each
 * writer-specific function passes its input through OneLineText first, so its own loop meets no
 * line breaks, tabs or control characters. Those loops go byte by byte, which cannot split a
 * character: the bytes they look for are ASCII, and a multi-byte UTF-8 sequence has none below
 * 0x80.
 */
#include "report/escape.hpp"

#include "platform/utf8.hpp"

namespace rostermark {

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

}  // namespace

std::string OneLineText(std::string_view text) {
    char32_t cp = 0;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // CR LF is taken as a pair so that it gives one space, not two: "a\r\nb" becomes "a b".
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
        } else if (const std::size_t n = Utf8SequenceAt(text.substr(i), cp); n == 0) {
            // Stepping one byte, not more, lets a valid character right after a bad byte still be
            // read.
            out += kReplacementCharacter;
            ++i;
        } else {
            // U+0080 to U+009F are dropped, but their bytes are still skipped below.
            if (cp > 0x9F) out.append(text.substr(i, n));  // not a C1 control
            i += n;
        }
    }
    return out;
}

// Both kinds of quote are replaced, so the result also fits inside a quoted attribute.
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

std::string DotText(std::string_view text) {
    std::string out;
    for (char c : OneLineText(text)) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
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
        // The invisible character parts the bracket from the tag name, so "[b]" shows as typed and
        // opens no tag.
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
    // Line breaks need no check, as they are spaces by now. The apostrophe is already in place and
    // so ends up inside the quotes: =A;"B" becomes "'=A;""B""".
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
