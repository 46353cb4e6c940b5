#pragma once
// The roster: every fact of one saved game that any report, comparison or
// picture tells, built once from the loaded game with every lookup and check,
// and for every column. The writers only walk it, so none of them can fail on
// game data or tell a different story from the others.
//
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

#include "platform/error.hpp"
#include "report/text_store.hpp"
#include "platform/translation.hpp"

namespace rostermark {

struct CampaignImage;
struct CampaignMap;
struct GameData;
class GameFile;
class GameFiles;
class SaveLoader;
class TextDecoder;

// The width of a picture of the report, in pixels: 800 unless chosen.
inline constexpr int kDefaultPictureWidth = 800;
inline constexpr int kMinPictureWidth = 480;
inline constexpr int kMaxPictureWidth = 2000;

// The five report options of the windows and the command, and the width of
// the picture formats.
struct Options {
    bool Name = false;     // unit name column
    bool Nation = false;   // nation column
    bool Overstr = false;  // strength above normal
    bool Killed = false;   // kills column
    bool Ezboard = false;  // "[u]...[/u]" around class headers
    int width = kDefaultPictureWidth;  // png and svg: kMinPictureWidth to kMaxPictureWidth
};

// The columns whose lookups can fail: a report that shows one of them fails
// where its lookup failed; one that does not show it is written all the same.
struct Columns {
    bool name = false;
    bool nation = false;

    static constexpr Columns Every() { return {true, true}; }
    bool operator==(const Columns&) const = default;
};

// A lookup of such a column that failed, kept for the reports that show it.
struct ColumnFailure {
    enum class Column { Name, Nation };
    Column column = Column::Name;
    GameError error;

    bool ShownIn(Columns shown) const { return column == Column::Name ? shown.name : shown.nation; }
};

// Raises the first of `failures` (in the order they were met) that a report
// showing `shown` meets.
void RaiseShownFailure(const std::vector<ColumnFailure>& failures, Columns shown);

// "* " and "*** " in front of a unit: original core or experienced prototype,
// and inexperienced core or new prototype.
enum class Mark : std::uint8_t { None, Original, Inexperienced };
std::string_view MarkText(Mark mark);  // "", "*", "***"

// What the marks mean, in the order the legend tells them.
struct LegendEntry {
    Mark mark;
    std::string_view meaning;
};
inline constexpr std::array<LegendEntry, 2> kLegend = {{
    {Mark::Original, TrMark("original core or experienced prototype")},
    {Mark::Inexperienced, TrMark("inexperienced core or new prototype")},
}};

// Converts one game text for display.
using TextConverter = std::function<std::string(std::string_view)>;

// The texts first, then the figures: ordered so that a unit packs tightly,
// as a history holds hundreds of thousands.
struct RosterUnit {
    std::size_t slot = 0;                      // in the saved game's unit table
    std::string_view classHeader;              // "" for a class the header table has no row for
    std::string_view equipment;
    std::optional<std::string_view> ownName;   // when it has one and its lookup did not fail
    std::optional<std::string_view> transport; // none without transport
    std::optional<std::string_view> ability;   // none without a leader
    std::optional<std::string_view> nation;    // "" for no single nation; none when its lookup failed
    int unitClass = 0;                         // of its equipment
    int bars = 0;
    int experience = 0;
    int strength = 0;
    int kills = 0;                               // the eight counters added up
    Mark mark = Mark::None;
    std::uint16_t equipmentId = 0;
    std::uint16_t transportId = 0;             // 0 without transport
    std::array<std::uint8_t, 8> killCounters{};  // by category, in the saved game's order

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
    std::string title;  // line 0 of its text file, as the classic report gives it
    std::uint16_t cap = 0;
    std::string name;  // as every other output names it (ScenarioName)
};

// What an outcome leads to, in words: the next scenario's name, "Win" or "Loss".
std::string_view NextText(const FollowingScenario& next);

// One outcome of the current scenario, in report order: BV, V, TV, Ls.
struct OutcomeRow {
    std::string_view label;       // "BV", "V", "TV", "Ls"
    std::uint16_t figure = 0;     // the current scenario's figure for it
    FollowingScenario next;
    std::int32_t turnPrestige = 0;
};

struct Tallies {
    std::uint16_t bv = 0, v = 0, tv = 0, l = 0;
};

// One tally with its label: "BV", "V", "TV" or "L".
struct TallyCount {
    std::string_view label;
    int count = 0;
};
// The four tallies in that order.
std::array<TallyCount, 4> TallyCounts(const Tallies& tally);

// Kill and loss categories, in the saved game's order.
inline constexpr std::array<std::string_view, 8> kCategories = {"AD",  "AT", "ATY", "INF",
                                                                "REC", "TK", "FTR", "TB"};

// Where a saved game stands in its campaign.
struct Standing {
    std::string source;        // the saved game's file name, for details
    std::string campaignFile;  // as the saved game names it
    std::size_t scenarioIndex = 0;
    std::string scenarioTitle;  // as the saved game names the current scenario
    int turn = 0;
    int prestige = 0;
    std::int32_t armyValue = 0;
    std::array<std::int32_t, 8> kills{};
    std::array<std::int32_t, 8> losses{};
    Tallies tally;
};

struct Roster {
    std::shared_ptr<const TextStore> texts;  // what the units' texts view
    // In report order. Empty when no unit is listed ("No core units"); the
    // campaign facts below the standing are then not filled in.
    std::vector<ClassBlock> classes;
    Standing standing;
    // Without units: the title of the current scenario may not have been
    // told (its index is outside the scenario names); what a comparison
    // that needs it raises.
    std::optional<GameError> titleFailure;
    // Lookups of columns that not every report shows, in the order met.
    std::vector<ColumnFailure> failures;

    // The campaign map as the saved game stands, when the roster was read
    // with it (the formats that draw it); its texts are the roster's kind.
    std::shared_ptr<const CampaignMap> campaignMap;
    // The campaign file the saved game was read with (shared by the saves of
    // one campaign), whose arrows tell which snapshots can lead to which.
    std::shared_ptr<const CampaignImage> campaign;

    std::int32_t vhPrestige = 0;      // scaled by the prestige percentage
    std::int32_t allHexPrestige = 0;  // scaled
    std::array<OutcomeRow, 4> outcomes{};  // BV, V, TV, Ls

    bool noCoreUnits() const { return classes.empty(); }
    std::size_t unitCount() const;
};

// Raised by BuildRoster for a lookup that fails the roster whatever the
// columns: it carries the column failures met before it, which a report
// showing their column meets first.
class RosterError : public GameError {
public:
    RosterError(const GameError& error, std::vector<ColumnFailure> before)
        : GameError(error), before_(std::move(before)) {}
    const std::vector<ColumnFailure>& failuresBefore() const { return before_; }

private:
    std::vector<ColumnFailure> before_;
};

// Builds the roster of a loaded game. A lookup of the name or nation column
// that fails is kept in `failures`; any other index outside its table raises
// RosterError with the detail of the lookup; nothing else may fail later.
Roster BuildRoster(const GameData& game);

// The roster of a saved game read against its game folder (LoadGame, then
// BuildRoster); what was read goes once the roster is built. A load that
// fails raises GameError, a build that fails RosterError.
Roster ReadRoster(const GameFiles& folder, GameFile& save, const TextDecoder* names = nullptr);
// The same against the tables of a loader of many saves of one folder.
Roster ReadRoster(SaveLoader& loader, GameFile& save);
// The same for a saved game of the campaign `campaignFile`: one that names another
// (ignoring the case of ASCII letters) or none is refused, naming the saved
// game, before any file of the folder is read for it.
Roster ReadRoster(SaveLoader& loader, GameFile& save, std::string_view campaignFile);

// The roster with every game text passed through `convert` (for display: the
// game's code page to UTF-8); it keeps the converted texts itself.
Roster ConvertTexts(const Roster& roster, const TextConverter& convert);
// The unit with its texts converted, kept in `store`.
RosterUnit ConvertTexts(const RosterUnit& unit, const TextConverter& convert, TextStore& store);
// The unit with each of its game texts replaced by what `map` gives for it.
RosterUnit MapTexts(const RosterUnit& unit, const std::function<std::string_view(std::string_view)>& map);

// Unit-table slots in report order: ascending by class rank and, within a
// class, by equipment id, as the game's exchange sort leaves them (equal keys
// end in that procedure's order, not in file order). Raises GameError for an
// equipment id or class outside its table.
std::vector<std::size_t> SortedUnitOrder(const GameData& game);
// The key of each unit-table slot that the exchange sort orders by: the
// class rank above the equipment id. Raises GameError as SortedUnitOrder does.
std::vector<std::uint32_t> ExchangeKeys(const GameData& game);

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
