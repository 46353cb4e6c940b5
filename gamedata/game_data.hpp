#pragma once
// All tables of one report run. A run builds a fresh GameData and drops it at
// its end, so nothing read by one run is seen by the next.

#include <filesystem>
#include <memory>

#include "gamedata/campaign.hpp"
#include "gamedata/equipment.hpp"
#include "gamedata/saved_game.hpp"
#include "gamedata/text_list.hpp"

namespace rostermark {

// Its two text lists keep the names the game's files are known by, and the
// other tables follow the same style.
struct GameData {
    TextList EquipNames;   // line n: name of equipment id n
    TextList NationNames;  // line n - 1: name of nation number n
    EquipmentTable EquipTable{};
    SavedGame Save;
    CampaignImage Campaign;
    ScenarioTitles Titles;  // of the scenarios the current one can lead to
};

// The whole load of one run, from the saved game's name: the game folder is
// the parent of the saved game's folder; then the equipment names, the nation
// names, the equipment file, the saved game, the campaign file and the titles
// of the possible next scenarios. Raises GameError on any failure; a saved
// game that cannot be opened is named before any other file is read.
// `names` is the game's code page for the names of the campaign file and
// the scenario texts (see ReadCampaign); windows-1252 when none is given.
std::unique_ptr<GameData> LoadGame(const std::filesystem::path& saveFile,
                                   const TextDecoder* names = nullptr);

// Loads the equipment names, the nation names and the equipment file from the
// game's folder, in that order. Raises GameError on any failure.
void LoadGameTables(const std::filesystem::path& gameDir, TextList& equipNames,
                    TextList& nationNames, EquipmentTable& equipTable);

// Stores equipment records (73 bytes each, back to back) in the table slot of
// their id, in order, so that a later record with the same id wins. An id
// above 10000 raises GameError.
void StoreEquipRecords(const ByteView& records, EquipmentTable& table);

}  // namespace rostermark
