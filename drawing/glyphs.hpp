#pragma once
// Inside the drawing library: the code points of a text as both backends and
// the measurement walk them.

#include <cstddef>
#include <string_view>

#include "platform/utf8.hpp"

namespace rostermark::drawing {

// Calls f(codePoint, offset, length) for each character of `utf8`; a byte
// that starts no well-formed sequence is one U+FFFD of length 1.
template <class F>
void ForEachCodePoint(std::string_view utf8, F&& f) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            f(static_cast<char32_t>(c), i, std::size_t{1});
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = Utf8SequenceAt(utf8.substr(i), cp);
        if (n == 0) {
            f(char32_t{0xFFFD}, i, std::size_t{1});
            ++i;
        } else {
            f(cp, i, n);
            i += n;
        }
    }
}

}  // namespace rostermark::drawing
