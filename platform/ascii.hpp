#pragma once
// ASCII letters and hexadecimal numbers, the same whatever the locale: the
// game's file names compare ignoring the case of ASCII letters only, and a
// detail writes offsets and bytes in hexadecimal.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rostermark {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the texts differ at most in the case of ASCII letters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// The text with its ASCII letters in lower case.
std::string AsciiLowered(std::string_view text);

// `digits` hexadecimal digits of `value` (lower case, zeros in front): "1b".
std::string HexDigits(std::uint64_t value, int digits);

// "0x5b18": as many digits as the value needs, at least one.
std::string ToHex(std::uint64_t value);

}  // namespace rostermark
