#pragma once
// All tables of one report run. A run builds a fresh GameData and drops it at
// its end, so nothing read by one run is seen by the next.

#include <filesystem>
#include <memory>

#include "gamedata/campaign.hpp"
#include "gamedata/equipment.hpp"
#include "gamedata/game_files.hpp"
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
// game that cannot be opened is named before any other file is read. A saved
// game that ends before its campaign state, or names no campaign file, is
// refused as not a saved game of this game.
// `names` is the game's code page for the names of the campaign file and
// the scenario texts (see ReadCampaign); windows-1252 when none is given.
std::unique_ptr<GameData> LoadGame(const std::filesystem::path& saveFile,
                                   const TextDecoder* names = nullptr);
// The same from the game's files wherever they are.
std::unique_ptr<GameData> LoadGame(const GameFiles& files, const TextDecoder* names = nullptr);

// Loads the equipment names, the nation names and the equipment file from the
// game's folder, in that order. Raises GameError on any failure. With `keep`,
// only the names and records of those ids are kept (every name is counted
// and every record checked all the same): a run needs only those of its
// units, and leaves the rest of the largest files unstored.
void LoadGameTables(const std::filesystem::path& gameDir, TextList& equipNames,
                    TextList& nationNames, EquipmentTable& equipTable);
void LoadGameTables(const GameFiles& files, TextList& equipNames, TextList& nationNames,
                    EquipmentTable& equipTable, const EquipmentIds* keep = nullptr);

// Reads an equipment file from its start: a u16 count N (at most 10001), then
// N records that StoreEquipRecords stores. A file shorter than N records fails
// before any record is stored.
void ReadEquipmentFile(GameFile& file, EquipmentTable& table, const EquipmentIds* keep = nullptr);

// Stores equipment records (73 bytes each, back to back) in the table slot of
// their id, in order, so that a later record with the same id wins. An id
// above 10000 raises GameError; `firstAt`, the file offset of the first
// record, places it in the detail. With `keep`, records of other ids are
// checked but not stored.
void StoreEquipRecords(const ByteView& records, EquipmentTable& table, std::size_t firstAt = 2,
                       const EquipmentIds* keep = nullptr);

// The equipment and transport ids of every unit of a decoded saved game: all
// the equipment a report of it looks up (ids above 10000 are left out; their
// lookups fail).
EquipmentIds UsedEquipment(const SavedGame& save);

}  // namespace rostermark
