#pragma once
// Texts that hold bytes from game files, made safe to show: the error detail
// in the command and both windows, the report on a terminal.

#include <bitset>
#include <string>
#include <string_view>

namespace rostermark {

class TextDecoder;

// The error detail as it is shown: UTF-8 on one line. A byte that is not part
// of valid UTF-8 (from a name in a game file) is decoded with `decode`, the
// game's code page, or shown as \xNN where that fails or `decode` is null.
// Control characters (U+0000-U+001F, U+007F-U+009F) show as \xNN and the line
// and paragraph separators as \u2028 and \u2029, so that a name cannot move
// the cursor, clear the screen or break the line.
std::string DisplayDetail(std::string_view detail, const TextDecoder* decode);

// How long a text may be where a window lays it out at once: the detail of an
// error box, and a label or its tip.
inline constexpr std::size_t kMaxBoxCharacters = 1000;
inline constexpr std::size_t kMaxLabelCharacters = 300;

// `text` (UTF-8) with at most `most` characters (at least 1): a longer one
// keeps its start and its end around "…" (U+2026), so that both the start of
// a path and the reason at the end of a detail still show.
std::string ElidedText(std::string_view text, std::size_t most);

// Which of the bytes 0x80 to 0x9F (bit b for byte 0x80 + b) a terminal whose
// character set is `codeset` (a locale's, as nl_langinfo(CODESET) names it, or
// a console's code page "cpNNN") shows as characters. An 8-bit terminal takes
// these bytes for the C1 controls (0x9B for CSI) unless its set has other
// characters there. Told by what the set decodes each byte to on its own:
// shown when that is a character other than U+0080-U+009F, so in single-byte
// sets such as CP1252 (all but its undefined bytes) or CP866, never in UTF-8
// (a lone byte is no character), ISO-8859-x, ASCII or an unknown set.
std::bitset<32> PrintableHighBytes(const std::string& codeset);

// A report line as a terminal gets it: every control character (a byte below
// 0x20 or 0x7F, and in UTF-8 text U+0080-U+009F) becomes '?', as `ls` shows
// them. `utf8` says the line is UTF-8 rather than the game's bytes; raw bytes
// 0x80 to 0x9F become '?' too, but those that `printableHigh` (see
// PrintableHighBytes) says the terminal shows as characters.
std::string TerminalLine(std::string_view line, bool utf8, const std::bitset<32>& printableHigh = {});

}  // namespace rostermark
