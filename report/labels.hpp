#pragma once
// The fixed label tables of the report: class headers, leader abilities and
// the rank of each unit class.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rostermark {

// Highest class a unit's equipment may have.
inline constexpr int kLastUnitClass = 22;

// Header row and sort rank of classes 0 to 22 (class 0 has rank 0).
extern const std::array<std::uint8_t, kLastUnitClass + 1> ClassOrder;

// Rows 0 to 21.
extern const std::array<std::string_view, 22> kClassHeaders;
// Rows 0 to 34, indexed by a leader's ability number.
extern const std::array<std::string_view, 35> kAbilities;

// A row the table does not have reads as the empty text.
std::string_view ClassHeader(std::size_t row);
std::string_view Ability(std::size_t row);

}  // namespace rostermark
