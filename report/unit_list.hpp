#pragma once
// The core-unit list: units sorted by class and equipment, one block per class
// under its header, one line per listed unit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rostermark {

struct GameData;
struct TUnitRecord;
class ReportLines;

// The five report options of the window and the command.
struct Options {
    bool Name = false;     // unit name column
    bool Nation = false;   // nation column
    bool Overstr = false;  // strength above normal
    bool Killed = false;   // kills column
    bool Ezboard = false;  // "[u]...[/u]" around class headers
};

struct UnitListResult {
    std::int32_t ArmyValue = 0;
    bool anyListed = false;
};

// Unit-table slots in report order: ascending by class rank and, within a
// class, by equipment id, as the game's exchange sort leaves them (equal keys
// end in that procedure's order, not in file order). Raises GameError for an
// equipment id or class outside its table.
std::vector<std::size_t> SortedUnitOrder(const GameData& game);

// One unit's line, without the mark.
std::string UnitLine(const GameData& game, const Options& options, const TUnitRecord& unit,
                     std::size_t slot);

// Clears the report and writes the class blocks.
UnitListResult WriteUnitList(const GameData& game, const Options& options, ReportLines& report);

}  // namespace rostermark
