#pragma once
// What the table formats (bbcode, markdown, html) share: the unit columns the
// options show, in the classic report's order, and the text of each cell
// before the format escapes it. A mark ("*", "***") goes in front of the
// first cell of a unit's row, as in the classic report.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "report/comparison.hpp"
#include "report/roster.hpp"

namespace rostermark {

enum class UnitColumn { Name, Equipment, Transport, Bars, Experience, Ability, Nation, Strength, Kills };

struct TableColumn {
    UnitColumn column;
    std::string_view key;    // "name", "equipment", ...: for style sheets
    std::string_view title;  // "Name", "Equipment", ...
    bool numeric;            // right-aligned
};

// Name, Nation, Overstr and Killed add their columns; Equipment, Transport,
// Bars, Experience and Ability are always there.
std::vector<TableColumn> TableColumns(const Options& options);

// The cell's text: game texts as the roster holds them, numbers in decimal.
// Blank where the classic report leaves its column blank: no transport, no
// leader, strength not above 10, no kills.
std::string CellText(const RosterUnit& unit, UnitColumn column);

// What an outcome leads to: the next scenario's title, "Win" or "Loss".
std::string_view NextText(const FollowingScenario& next);

// The parts joined. The writers build their lines with it rather than with
// chains that start with a literal, which GCC 12 misreads as overlapping
// copies (-Wrestrict) when it inlines them.
std::string Concat(std::initializer_list<std::string_view> parts);

// --- The changes since an earlier save ---------------------------------------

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

// "+442", "-144", "0".
std::string SignedNumber(std::int64_t n);
// after - before of each counter, wrapping like the game's own 32-bit counts.
std::array<std::int32_t, 8> CountDifferences(const std::array<std::int32_t, 8>& after,
                                             const std::array<std::int32_t, 8>& before);

struct TallyMove {
    std::string_view label;  // "BV", "V", "TV", "L"
    int difference;
};
// The tallies that moved, in that order.
std::vector<TallyMove> MovedTallies(const Tallies& before, const Tallies& after);
// "V +1" and the others that moved, joined by `separator`; "no change" when none did.
std::string MovedTalliesText(const Tallies& before, const Tallies& after,
                             std::string_view separator);

// The legend of the marks.
inline constexpr std::string_view kOriginalLegend = "original core or experienced prototype";
inline constexpr std::string_view kInexperiencedLegend = "inexperienced core or new prototype";

}  // namespace rostermark
