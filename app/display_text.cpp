/*
 * Makes text that may hold bytes from game files fit to show, in two ways. DisplayDetail turns a
 * message into one line of UTF-8, escaping controls and decoding stray bytes, while TerminalLine
 * keeps the bytes of a report line and puts '?' where a terminal could act on one. For raw lines
 * TerminalLine needs the set from PrintableHighBytes, worked out beforehand from the terminal's
 * character set. ElidedText shortens by characters rather than bytes, so a UTF-8 sequence is not
 * cut.
 */
#include "app/display_text.hpp"

#include <algorithm>

#include "platform/ascii.hpp"
#include "platform/codepage.hpp"
#include "platform/error.hpp"
#include "platform/utf8.hpp"

namespace rostermark {

namespace {

// char may be signed; as unsigned, byte 0x9B compares as 155 and not as a negative number.
unsigned char Byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    out += prefix;
    out += HexDigits(value, digits);
}

// Appends one character (its UTF-8 bytes and code point), escaped if it must be.
void AppendShown(std::string& out, std::string_view bytes, char32_t cp) {
    if (IsControl(cp))
        AppendHex(out, "\\x", static_cast<unsigned>(cp), 2);
    else if (cp == 0x2028 || cp == 0x2029)
        AppendHex(out, "\\u", static_cast<unsigned>(cp), 4);
    else
        out += bytes;
}

}  // namespace

std::string DisplayDetail(std::string_view detail, const TextDecoder* decode) {
    std::string out;
    out.reserve(detail.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < detail.size();) {
        // Valid UTF-8 is tried before the code page, so game bytes that happen to form a sequence
        // show as that one character.
        if (const std::size_t n = Utf8SequenceAt(detail.substr(i), cp)) {
            AppendShown(out, detail.substr(i, n), cp);
            i += n;
            continue;
        }
        // The game's texts are single-byte: each byte decodes on its own.
        const std::string decoded = decode != nullptr ? (*decode)(detail.substr(i, 1)) : "";
        if (decoded.empty() || decoded == kReplacementCharacter) {
            AppendHex(out, "\\x", Byte(detail, i), 2);
        } else {
            const std::string_view text = decoded;
            for (std::size_t k = 0; k < text.size();) {
                const std::size_t n = Utf8SequenceAt(text.substr(k), cp);
                if (n == 0) {  // not UTF-8 after all: show the byte it came from
                    AppendHex(out, "\\x", Byte(detail, i), 2);
                    break;
                }
                // Decoded text is escaped too, as a code page can map a byte to a control
                // character.
                AppendShown(out, text.substr(k, n), cp);
                k += n;
            }
        }
        ++i;
    }
    return out;
}

std::string ElidedText(std::string_view text, std::size_t most) {
    const auto isStart = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    const auto characters = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isStart));
    if (characters <= most) return std::string(text);
    // One place goes to the ellipsis. With `most` 10, head is 4 and tail 5; a `most` of 0 would
    // wrap around below zero, hence the minimum of 1.
    const std::size_t head = (most - 1) / 2;
    const std::size_t tail = most - 1 - head;
    // The byte where character `n` starts.
    const auto startOf = [&](std::size_t n) {
        std::size_t seen = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (isStart(text[i]) && seen++ == n) return i;
        return text.size();
    };
    std::string out(text.substr(0, startOf(head)));
    out += "\xE2\x80\xA6";
    out += text.substr(startOf(characters - tail));
    return out;
}

std::bitset<32> PrintableHighBytes(const std::string& codeset) {
    std::bitset<32> printable;
    try {
        const TextDecoder decode(codeset);
        for (std::size_t b = 0; b < printable.size(); ++b) {
            const std::string shown = decode(std::string(1, static_cast<char>(0x80 + b)));
            char32_t cp = 0;
            // The byte counts only when its text is exactly one character, neither the replacement
            // character nor a control.
            printable[b] = !shown.empty() && Utf8SequenceAt(shown, cp) == shown.size() &&
                           cp != 0xFFFD && !IsControl(cp);
        }
    } catch (const GameError&) {
        // A set the system cannot decode with: nothing is known to be shown.
    }
    return printable;
}

std::string TerminalLine(std::string_view line, bool utf8, const std::bitset<32>& printableHigh) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = Byte(line, i);
        if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else if (utf8 && c == 0xC2 && i + 1 < line.size() && Byte(line, i + 1) >= 0x80 &&
                   Byte(line, i + 1) <= 0x9F) {
            out += '?';  // U+0080-U+009F, the C1 controls
            // The pair is one character, so its second byte is skipped and one '?' stands for
            // both: C2 9B becomes a single '?'.
            ++i;
        } else if (!utf8 && c >= 0x80 && c <= 0x9F && !printableHigh[c - 0x80u]) {
            out += '?';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace rostermark
