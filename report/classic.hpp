#pragma once
// The classic format: the report as the game's players have always pasted it,
// written with the rules of a multi-line text box (a text holding CR LF
// becomes several lines, and later positions count the lines as they then
// stand).

#include <string>
#include <vector>

#include "report/comparison.hpp"
#include "report/roster.hpp"

namespace rostermark {

class ReportLines;

// One unit's line with the chosen columns, the mark included.
std::string ClassicUnitLine(const RosterUnit& unit, const Options& options);

// Clears `report` and writes the class blocks: an empty line, the header
// (underlined with Ezboard), the unit lines.
void WriteClassicUnitList(const Roster& roster, const Options& options, ReportLines& report);

// Writes the campaign summary around the class blocks WriteClassicUnitList
// left in `report` (not empty): the head lines, the totals, the tallies and
// the legend.
void WriteClassicSummary(const Roster& roster, ReportLines& report);

// After the legend: an empty line, "Changes since " and where the earlier
// save stood, the prestige, army value, kills, losses and tallies of the
// period, and the units that joined, are gone or changed.
void WriteClassicChanges(const Comparison& changes, ReportLines& report);

// The whole report, with the changes when `since` is given. REQUIRES: the
// roster has units and carries the columns `options` shows.
std::vector<std::string> WriteClassic(const Roster& roster, const Options& options,
                                      const Comparison* since = nullptr);

}  // namespace rostermark
