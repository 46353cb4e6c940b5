/*
 * Converts text between UTF-8 and UTF-16 and flattens game texts to one line. The functions that
 * read UTF-8 walk the text by index and rely on one strict decoder, which returns the bytes it
 * consumed, or 0 for a malformed start. On 0 the validator gives up, while the converters put in
 * U+FFFD and move on a single byte, so they finish on any input. The way back pairs surrogates
 * first and then encodes each code point.
 */
#include "platform/utf8.hpp"

namespace rostermark {

namespace {

unsigned char Byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Picks the length by the size of cp and does not check for surrogates or values above U+10FFFF,
// so the caller must have replaced those. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view s, char32_t& cp) {
    if (s.empty()) return 0;
    const unsigned char lead = Byte(s, 0);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to length bytes without checking the end of the
    // view.
    if (s.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((Byte(s, k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (Byte(s, k) & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below its least of 0x800,
    // ED A0 80 to the surrogate D800, and F4 90 80 80 to 0x110000. On such a return cp holds a
    // rejected value, so callers test the length first.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8SequenceAt(text.substr(i), cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for any input: one to three bytes become one unit, four bytes become two, and a bad
    // byte becomes one.
    out.reserve(text.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = Utf8SequenceAt(text.substr(i), cp);
        if (n == 0) {
            cp = 0xFFFD;
            n = 1;
        }
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits give D83D, its lower ten DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        i += n;
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a surrogate without its other half
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string OneLineText(std::string_view text) {
    char32_t cp = 0;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tested before the lone CR, or the pair would become two spaces.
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
            out += kReplacementCharacter;
            ++i;
        } else {
            // C1 controls are the two-byte sequences C2 80 to C2 9F; they are left out of the
            // output but still stepped over.
            if (cp > 0x9F) out.append(text.substr(i, n));  // not a C1 control
            i += n;
        }
    }
    return out;
}

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide strings are UTF-16");

std::wstring WideFromUtf8(std::string_view text) {
    const std::u16string utf16 = Utf16FromUtf8(text);
    return std::wstring(utf16.begin(), utf16.end());
}

std::string Utf8FromWide(std::wstring_view text) {
    return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}
#endif

}  // namespace rostermark
