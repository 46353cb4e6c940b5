#pragma once
// A small game for the report suites: a handful of equipment of known classes,
// costs and nations, one campaign, and a way to load it all as a run would.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/game_data.hpp"
#include "report/roster.hpp"
#include "report/writers/formats.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark::test {

// Equipment ids of the test game. Names are line id of equip97.txt.
enum Equip : std::uint16_t {
    kNothing = 0,        // "Nothing", class 0 ("none")
    kTank = 1,           // "PzIIIE", class 2, cost 10, Germany
    kTruck = 2,          // "Opel", class 7, cost 3
    kInfantry = 3,       // "Inf39", class 1, cost 6, Italy
    kAntitank = 4,       // "Pak36", class 4, cost 8
    kFighter = 5,        // "Bf109", class 10, cost 20
    kFort = 6,           // "Bunker", class 22 (no header row)
    kOddClass = 7,       // "Odd", class 23
    kGeneric = 8,        // "Generic", class 1, cost 2, mask 0x80000000 (no single nation)
    kTank2 = 9,          // "PzIVF", class 2, cost 12, Italy
    kNoNationLine = 10,  // "Far", class 2, mask 1 (nation 31: gui97.txt has no such line)
    kUnnamed = 11,       // in the equipment file, but equip97.txt has no line 11
};

// The equipment above, names "Alpha", "Bravo" (list 1) and "Wittmann",
// "Carius" (list 2), leaders 5 (ability 4), 6 (0), 7 (35) and 60 (34), and a
// campaign whose scenario 0 ends the campaign on every outcome.
writer::GameSpec BaseGame();

// A game written to its own folder and loaded as a run loads it.
struct LoadedGame {
    TempDir dir;
    std::unique_ptr<GameData> game;
};
std::unique_ptr<LoadedGame> LoadLayout(const writer::GameSpec& layout);

// BaseGame() with these units.
writer::GameSpec GameWithUnits(std::vector<writer::UnitSpec> units);

// The roster of a loaded game, raising what a report that shows `columns`
// raises: the kept failure of such a column, or the lookup that stopped the
// build.
Roster RosterShowing(const GameData& game, Columns columns = {});

// Every format, in the table's order.
std::vector<Format> AllFormats();

// The lines of the report of `roster` in `format`.
std::vector<std::string> ReportOf(const Roster& roster, Format format, const Options& options = {},
                                  const Comparison* changes = nullptr);

// Of a classic report's lines: the class blocks (from the empty line before
// the first header to the last unit line), and the changes block (the lines
// after the legend).
std::vector<std::string> UnitListOf(const std::vector<std::string>& classic);
std::vector<std::string> ChangesOf(const std::vector<std::string>& classic);

}  // namespace rostermark::test
