#pragma once
// How the changes since an earlier save tell a unit and what changed on it,
// before a format escapes the texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/comparison.hpp"

namespace rostermark {

// A unit as the changes name it: its own name, else its equipment's.
std::string_view UnitLabel(const RosterUnit& unit);

// "KV-1 (captured) ; 0 bars ; 0 exp.", or with an own name
// "Kampfgruppe Brandt ; Panzer IV F2 (Opel Blitz) ; 4 bars ; 412 exp.".
std::string UnitSummary(const RosterUnit& unit);

// One field of a unit as the changes show it: names for equipment,
// transport and ability ("none" without one), decimal for the numbers.
std::string FieldText(const RosterUnit& unit, UnitField field);
// "Equipment", "Transport", "Bars", "Exp.", "Str.", "Kills", "Ability".
std::string_view FieldTitle(UnitField field);
// "301 -> 356" for a field that changed, "" for one that did not.
std::string ChangeCell(const UnitChange& change, UnitField field);

// What the heading of the changes says after "Changes since TITLE, turn N":
// nothing, or that the earlier save was read with this save's game files
// (" (the earlier save is outside a game folder: read with this save's game
// files)").
std::string_view ReadWithText(const Comparison& changes);

// "+442", "-144", "0".
std::string SignedNumber(std::int64_t n);

// The tallies that moved ("V +1" and the others), joined by `separator`;
// "no change" when none did.
std::string MovedTalliesText(const Comparison& changes, std::string_view separator);

}  // namespace rostermark
