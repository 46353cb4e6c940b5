#pragma once
// What the table formats (bbcode, markdown, html) share: the unit columns the
// options show, in the classic report's order, and the text of each cell
// before the format escapes it. A mark ("*", "***") goes in front of the
// first cell of a unit's row, as in the classic report.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

// The legend of the marks.
inline constexpr std::string_view kOriginalLegend = "original core or experienced prototype";
inline constexpr std::string_view kInexperiencedLegend = "inexperienced core or new prototype";

}  // namespace rostermark
