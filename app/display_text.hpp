#pragma once
// Texts that hold bytes from game files, made safe to show: the error detail
// in the command and both windows, the report on a terminal.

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

// A report line as a terminal gets it: every control character (a byte below
// 0x20 or 0x7F, and in UTF-8 text U+0080-U+009F) becomes '?', as `ls` shows
// them. `utf8` says the line is UTF-8 rather than the game's bytes.
std::string TerminalLine(std::string_view line, bool utf8);

}  // namespace rostermark
