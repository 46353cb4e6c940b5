#pragma once
// All tables of one report run. A run builds a fresh GameData and drops it at
// its end, so nothing read by one run is seen by the next.

#include <filesystem>

#include "gamedata/campaign.hpp"
#include "gamedata/equipment.hpp"
#include "gamedata/saved_game.hpp"
#include "gamedata/text_list.hpp"

namespace rostermark {

struct GameData {
    TextList EquipNames;   // line n: name of equipment id n
    TextList NationNames;  // line n - 1: name of nation number n
    TextList ScenarioText; // the scenario text file read last; line 0 is its title
    EquipTable equipTable{};
    SavedGame save;
    CampaignImage campaign;
};

// Loads the equipment names, the nation names and the equipment file from the
// game's folder, in that order. Raises GameError on any failure.
void LoadGameTables(const std::filesystem::path& gameDir, GameData& game);

// Stores equipment records (73 bytes each, back to back) in the table slot of
// their id, in order, so that a later record with the same id wins. An id
// above 10000 raises GameError.
void StoreEquipRecords(const ByteView& records, EquipTable& table);

}  // namespace rostermark
