#pragma once
// The fixed label tables of the report: class headers, leader abilities, the
// rank of each unit class, and the answer for a game without units.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/translation.hpp"

namespace rostermark {

// What every format answers for a saved game without a listed unit.
inline constexpr const char* kNoCoreUnits = TrMark("No core units");

// Highest class a unit's equipment may have.
inline constexpr int kLastUnitClass = 22;

// Header row and sort rank of classes 0 to 22 (class 0 has rank 0).
inline constexpr std::array<std::uint8_t, kLastUnitClass + 1> ClassOrder = {
    0, 6, 1, 4, 2, 9, 10, 11, 3, 5, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

// The unit sort compares ranks in place of classes; that needs one rank per class.
constexpr bool RanksAreDistinct() {
    for (std::size_t a = 0; a < ClassOrder.size(); ++a)
        for (std::size_t b = a + 1; b < ClassOrder.size(); ++b)
            if (ClassOrder[a] == ClassOrder[b]) return false;
    return true;
}
static_assert(RanksAreDistinct());

// Rows 0 to 21.
extern const std::array<std::string_view, 22> kClassHeaders;
// Rows 0 to 34, indexed by a leader's ability number.
extern const std::array<std::string_view, 35> kAbilities;

// A row the table does not have reads as the empty text.
std::string_view ClassHeader(std::size_t row);
std::string_view Ability(std::size_t row);

}  // namespace rostermark
