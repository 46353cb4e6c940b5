#pragma once
// The order in which the game's exchange sort leaves its records. The game
// sorts the unit table with a plain exchange procedure over one key per unit
// (its class rank and equipment id); where keys are equal, that procedure's
// own moves decide which record ends first, so the report must follow them.
//
// PlainExchangeOrder is the procedure itself, the rule; ExchangeOrder gives
// the same order faster, and is tested against it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rostermark {

// The slots 0 to keys.size() - 1 in the order the exchange procedure leaves
// them: for each i, j runs down from the end and swaps the records at i and j
// whenever the key at j is below the one now at i. Quadratic.
std::vector<std::size_t> PlainExchangeOrder(std::vector<std::uint32_t> keys);

// The same order. REQUIRES: every key below 2^24 (a class rank and an
// equipment id).
std::vector<std::size_t> ExchangeOrder(std::vector<std::uint32_t> keys);

}  // namespace rostermark
