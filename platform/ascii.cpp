/*
 * Compares and lowers ASCII text and writes numbers in hexadecimal; ToHex counts the digits and
 * HexDigits writes them.
 */
#include "platform/ascii.hpp"

#include <algorithm>

namespace rostermark {

namespace {
constexpr char kHexDigits[] = "0123456789abcdef";
}  // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string AsciiLowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

std::string HexDigits(std::uint64_t value, int digits) {
    std::string out(static_cast<std::size_t>(digits), '0');
    // Fills from the right, lowest four bits first: 0x1b in 4 digits gives "001b", in 1 digit just
    // "b".
    for (std::size_t k = out.size(); k-- > 0; value >>= 4) out[k] = kHexDigits[value & 0xF];
    return out;
}

std::string ToHex(std::uint64_t value) {
    // Starting at 1 makes zero "0x0"; stopping at 16 avoids a shift by 64, which is undefined.
    int digits = 1;
    while (digits < 16 && (value >> (4 * digits)) != 0) ++digits;
    return "0x" + HexDigits(value, digits);
}

}  // namespace rostermark
