#pragma once
// What a report reads of a game: the tables of the game folder, read once
// for any number of its saved games, and each saved game read against them.
// Every load builds fresh tables and drops them at its end, so nothing read
// by one run is seen by the next.

#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/campaign.hpp"
#include "gamedata/equipment.hpp"
#include "gamedata/game_files.hpp"
#include "gamedata/saved_game.hpp"
#include "gamedata/text_list.hpp"
#include "platform/codepage.hpp"

namespace rostermark {

// The tables of a game folder that every saved game of it reads. Its two
// text lists keep the names the game's files are known by.
struct GameTables {
    TextList EquipNames;   // line n: name of equipment id n
    TextList NationNames;  // line n - 1: name of nation number n
    EquipmentTable EquipTable;
};

// Loads the equipment names, the nation names and the equipment file of the
// game folder, in that order. Raises GameError on any failure. With `keep`,
// only the names and records of those ids are kept (every name is counted
// and every record checked all the same).
void LoadGameTables(const GameFiles& files, GameTables& tables, const EquipmentIds* keep = nullptr);

// Everything a report reads of one saved game.
struct GameData {
    std::shared_ptr<const GameTables> tables;        // shared by the saves of one folder
    SavedGame Save;
    std::shared_ptr<const CampaignImage> Campaign;  // shared by the saves of one campaign
    ScenarioTitles Titles;  // of the scenarios the current one can lead to
};

// The equipment and transport ids of every unit of a decoded saved game: all
// the equipment a report of it looks up (ids above 10000 are left out; their
// lookups fail).
EquipmentIds UsedEquipment(const SavedGame& save);

// Reads one saved game, then the game folder's tables, its campaign file and
// the titles of the possible next scenarios. Raises GameError on any
// failure. The saved game is read first, so that of the largest lists only
// what its units use is kept; a saved game that does not decode keeps all of
// them, and its failure comes after theirs, as the order of the files says.
// A saved game that ends before its campaign state, or names no campaign
// file, is refused as not a saved game of this game.
// `names` is the game's code page for the names of the campaign file and the
// scenario texts (see ReadCampaign); windows-1252 when none is given.
std::unique_ptr<GameData> LoadGame(const GameFiles& folder, GameFile& save,
                                   const TextDecoder* names = nullptr);

// Any number of saved games of one game folder, read against its tables,
// which are read once; so is each campaign file and each scenario title that
// the saves need. Load and Complete may be called from several threads at
// once: what they share is read under a lock.
class SaveLoader {
public:
    // Reads the folder's tables now: every equipment id, or those of `keep`.
    // Raises GameError as LoadGameTables does. `folder` and `names` must
    // outlive the loader.
    SaveLoader(const GameFiles& folder, const TextDecoder* names, const EquipmentIds* keep = nullptr);

    // A saved game read against the tables, with its campaign file and
    // titles. REQUIRES, with `keep`: its units use no other equipment.
    std::unique_ptr<GameData> Load(GameFile& save);
    // The same for a saved game of the campaign file `campaignFile` (its
    // ASCII case ignored); one of another campaign raises GameError before
    // its campaign file is read.
    std::unique_ptr<GameData> Load(GameFile& save, std::string_view campaignFile);
    // The same for a saved game already read into `game`.
    void Complete(GameData& game);

private:
    struct Title {
        bool read = false;
        std::string text;
        std::exception_ptr error;
    };

    std::shared_ptr<const CampaignImage> CampaignOf(const SavedGame& save);

    const GameFiles& folder_;
    std::mutex shared_;  // the campaigns and titles, and the decoder that reads their names
    std::optional<TextDecoder> usual_;
    const TextDecoder* names_;
    std::shared_ptr<const GameTables> tables_;
    // By the name the saved games write.
    std::map<std::string, std::shared_ptr<const CampaignImage>> campaigns_;
    // By the campaign file's name and the scenario's index.
    std::map<std::pair<std::string, std::size_t>, Title> titles_;
};

}  // namespace rostermark
