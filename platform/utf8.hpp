#pragma once
// UTF-8 as the core writes it: telling well-formed sequences from stray
// bytes, U+FFFD in place of what is not UTF-8, and UTF-16 for the systems
// whose interfaces take it (Windows, Qt).

#include <cstddef>
#include <string>
#include <string_view>

namespace rostermark {

// U+FFFD, the replacement character, in UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence that starts `text`, with its
// code point in `cp`; 0 when `text` does not start with one: a continuation
// or other stray byte, an overlong form, a surrogate, a value above
// U+10FFFF, or a sequence cut short. An empty text has none.
std::size_t Utf8SequenceAt(std::string_view text, char32_t& cp);

// True when every byte of `text` belongs to a well-formed sequence.
bool IsValidUtf8(std::string_view text);

// UTF-16 of a UTF-8 text; each byte that starts no well-formed sequence
// becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
// UTF-8 of a UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// The text as one clean line, for any place a game text must not end: a CR
// LF pair, a lone CR, a lone LF and a tab each become one space; every other
// control character (U+0000-U+001F, U+007F, U+0080-U+009F) is dropped, and a
// byte that starts no well-formed sequence becomes U+FFFD.
std::string OneLineText(std::string_view text);

#ifdef _WIN32
// The same for the system's wide strings, which are UTF-16 there.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
#endif

}  // namespace rostermark
