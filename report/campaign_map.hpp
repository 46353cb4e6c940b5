#pragma once
// The campaign map: every scenario that can be reached from the campaign's
// start, what each outcome leads to, the ends, and where the saved game
// stands, read with the report's own reading of the campaign file
// (FollowOutcome). The writers tell it as DOT or as a page, the pictures draw
// it as a graph laid out by Graphviz.
//
// The campaign starts at record 0: the game opens a campaign with its first
// record, and no arrow of a sound campaign leads back to it. The current
// scenario and what follows it are on the map even when they cannot be
// reached from there.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/campaign.hpp"
#include "report/roster.hpp"

namespace rostermark {

class GameFile;
class GameFiles;
class TextDecoder;
struct GameData;
struct TCampaignState;

// Where an arrow leads.
struct MapEnd {
    enum class Kind { Scenario, Win, Loss, Missing };
    Kind kind = Kind::Loss;
    std::uint16_t index = 0;  // Scenario and Missing: the next-scenario code
    bool operator==(const MapEnd&) const = default;
};

// What is wrong with an arrow, if anything: it closes a loop, leads to an
// index outside the 50 records or to an empty record, or depends on a
// condition the saved game cannot have (outside 1 to 621).
enum class ArrowFault { None, Loop, OutsideRecords, EmptyRecord, UnknownCondition };

struct MapScenario {
    std::uint16_t index = 0;
    std::string title;  // line 0 of its text file, else its scenario file's name
    bool titleRead = true;
    std::uint16_t cap = 0;
    bool empty = false;  // an empty record, reached by a broken arrow
    std::string name;    // as the outputs name it (ScenarioName)
};

// One arrow: the outcomes of a scenario that lead to the same place the
// same way.
struct MapArrow {
    std::uint16_t from = 0;
    std::vector<Outcome> outcomes;
    bool alternative = false;     // taken when `condition` is met
    std::uint16_t condition = 0;  // the condition of an alternative
    MapEnd to;
    ArrowFault fault = ArrowFault::None;
    bool ahead = false;  // from the current scenario, as the saved game's conditions choose
    // Back to a scenario on the way to it (its fault is Loop unless it has
    // another): the arrows without it form no cycle.
    bool loop = false;
};

// A scenario of the path played, and how it ended: none for the last one
// (the saved game's) or where the saves kept do not tell.
struct PlayedScenario {
    std::uint16_t index = 0;
    std::optional<Outcome> outcome;
    std::size_t place = 0;  // in the campaign played, from 1 (CampaignPlace); 0 where not told
    bool operator==(const PlayedScenario&) const = default;
};

struct CampaignMap {
    std::string campaignFile;   // as the saved game names it
    std::size_t current = 0;    // the saved game's scenario
    bool currentOnMap = false;  // false when its index is outside the records
    std::vector<MapScenario> scenarios;  // by index
    std::vector<MapArrow> arrows;        // by scenario, outcome and branch
    // The scenarios actually played, in order, when a caller knows them (the
    // saved game alone does not tell them; the history of its run does):
    // drawn as the path taken, each step along the arrow of its outcome.
    std::vector<PlayedScenario> played;

    const MapScenario* Scenario(std::uint16_t index) const;
};

// The campaign's name as players know it: that of the scenario it starts
// with (record 0); none when record 0 is no scenario.
std::optional<std::string> CampaignName(const CampaignMap& map);

// "BV", "V", "TV", "Ls".
std::string_view OutcomeLabel(Outcome o);

// The map of `campaign` as the state of a saved game sees it; `title` reads
// the title of a scenario (and may raise: the map then shows the scenario's
// file name).
CampaignMap BuildCampaignMap(const CampaignImage& campaign, const TCampaignState& state,
                             const std::function<std::string(std::size_t index)>& title);

// The map of a loaded game: its campaign file as the saved game stands, and
// the titles of the scenarios on it read from `folder` (file names looked for
// with `names`, as LoadGame does). Texts are the game's bytes.
CampaignMap MapOfGame(const GameFiles& folder, const GameData& game, const TextDecoder* names);

// The map of a saved game's campaign: the saved game, its campaign file and
// the text files of the scenarios on the map, the texts the game's bytes
// (file names looked for with `names`). Raises GameError when the saved game
// or the campaign file cannot be read.
CampaignMap ReadCampaignMap(const GameFiles& folder, GameFile& save, const TextDecoder* names);

// The map with its texts (titles, the campaign file) passed through `convert`.
CampaignMap ConvertTexts(const CampaignMap& map, const TextConverter& convert);

}  // namespace rostermark
