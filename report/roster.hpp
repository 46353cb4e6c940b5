#pragma once
// The roster: every fact of one report, built once from the loaded game with
// every lookup and check. The writers of the formats only walk it, so none of
// them can fail on game data or tell a different story from the others.
// Texts are the game's bytes until a front end converts them for display.
// A unit's texts are views into the roster's text store, which its copies
// share: a unit copied out of a roster stays valid while the store does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/campaign.hpp"
#include "report/text_store.hpp"

namespace rostermark {

struct GameData;

// The five report options of the windows and the command.
struct Options {
    bool Name = false;     // unit name column
    bool Nation = false;   // nation column
    bool Overstr = false;  // strength above normal
    bool Killed = false;   // kills column
    bool Ezboard = false;  // "[u]...[/u]" around class headers
};

// The optional columns whose lookups can fail the run: a roster carries a
// column only when it was asked for, so that a format that does not show it
// does not fail on it.
struct Columns {
    bool name = false;
    bool nation = false;

    static constexpr Columns Every() { return {true, true}; }
    bool operator==(const Columns&) const = default;
};

// "* " and "*** " in front of a unit: original core or experienced prototype,
// and inexperienced core or new prototype.
enum class Mark { None, Original, Inexperienced };
std::string_view MarkText(Mark mark);  // "", "*", "***"

// Converts one game text for display.
using TextConverter = std::function<std::string(std::string_view)>;

struct RosterUnit {
    std::size_t slot = 0;                      // in the saved game's unit table
    int unitClass = 0;                         // of its equipment
    Mark mark = Mark::None;
    std::optional<std::string_view> ownName;   // when it has one and names were asked for
    std::string_view equipment;
    std::uint16_t equipmentId = 0;
    std::optional<std::string_view> transport; // none without transport
    std::uint16_t transportId = 0;             // 0 without transport
    int bars = 0;
    int experience = 0;
    std::optional<std::string_view> ability;   // none without a leader
    std::optional<std::string_view> nation;    // when nations were asked for; "" for no single nation
    int strength = 0;
    int kills = 0;                             // the eight counters added up

    // What the name column shows: the own name, else the equipment's name.
    std::string_view NameColumn() const { return ownName ? *ownName : equipment; }
};

struct ClassBlock {
    int unitClass = 0;
    std::string_view header;  // "" for a class the header table has no row for
    std::vector<RosterUnit> units;
};

// What follows an outcome of the current scenario.
struct FollowingScenario {
    enum class Kind { Scenario, Win, Loss };
    Kind kind = Kind::Loss;
    // Kind::Scenario only:
    std::uint16_t index = 0;
    std::string title;
    std::uint16_t cap = 0;
};

struct OutcomeRow {
    Outcome outcome = Outcome::BV;
    std::string_view label;       // "BV", "V", "TV", "Ls"
    std::uint16_t figure = 0;     // the current scenario's figure for it
    FollowingScenario next;
    std::int32_t turnPrestige = 0;
};

struct Tallies {
    std::uint16_t bv = 0, v = 0, tv = 0, l = 0;
};

// Kill and loss categories, in the saved game's order.
inline constexpr std::array<std::string_view, 8> kCategories = {"AD",  "AT", "ATY", "INF",
                                                                "REC", "TK", "FTR", "TB"};

struct Roster {
    Columns columns;
    std::shared_ptr<const TextStore> texts;  // what the units' texts view
    // In report order. Empty when no unit is listed ("No core units"); the
    // campaign facts below are then not filled in.
    std::vector<ClassBlock> classes;

    std::size_t scenarioIndex = 0;
    std::string scenarioTitle;  // as the saved game names the current scenario
    int turn = 0;
    std::int32_t vhPrestige = 0;      // scaled by the prestige percentage
    std::int32_t allHexPrestige = 0;  // scaled
    std::int32_t armyValue = 0;
    int prestige = 0;
    std::array<OutcomeRow, 4> outcomes{};  // BV, V, TV, Ls
    std::array<std::int32_t, 8> kills{};
    std::array<std::int32_t, 8> losses{};
    Tallies tally;

    bool noCoreUnits() const { return classes.empty(); }
    std::size_t unitCount() const;
};

// Builds the roster of a loaded game with the columns asked for. Raises
// GameError, with the detail of the lookup that failed, for any index outside
// its table; nothing else may fail later.
Roster BuildRoster(const GameData& game, Columns columns);

// The roster with every game text passed through `convert` (for display: the
// game's code page to UTF-8); it keeps the converted texts itself.
Roster ConvertTexts(const Roster& roster, const TextConverter& convert);
// The unit with its texts converted, kept in `store`.
RosterUnit ConvertTexts(const RosterUnit& unit, const TextConverter& convert, TextStore& store);

// The slots 0 to keys.size() - 1 in the order the game's exchange sort leaves
// them: for each i, j runs down from the end and swaps the records at i and j
// whenever the key at j is below the one now at i. REQUIRES: every key below
// 2^24 (a class rank and an equipment id).
std::vector<std::size_t> ExchangeOrder(std::vector<std::uint32_t> keys);

// Unit-table slots in report order: ascending by class rank and, within a
// class, by equipment id, as the game's exchange sort leaves them (equal keys
// end in that procedure's order, not in file order). Raises GameError for an
// equipment id or class outside its table.
std::vector<std::size_t> SortedUnitOrder(const GameData& game);

// x * pct / 100 in 32-bit arithmetic: the product wraps to 32 bits, then the
// division truncates toward zero.
std::int32_t Scaled(std::int32_t x, std::int32_t pct);

struct SavedGame;

struct MapPrestige {
    std::int32_t vhPrestige = 0;      // victory cells of the player's side
    std::int32_t allHexPrestige = 0;  // every cell that counts
};
// Unscaled sums over the map's cells.
MapPrestige ComputeMapPrestige(const SavedGame& save);

// Per-turn prestige of the turns after the current one up to `limit`
// (at most turn 185, the last the table holds), scaled.
std::int32_t TurnPrestige(const SavedGame& save, int limit);

}  // namespace rostermark
