#pragma once
// One report run: from the saved game (and an earlier save to compare with)
// to the roster, the "No core units" stop, or the one error with its detail.
// What is read is built once, for every column; the outcome for the columns
// a format shows is told from it, so that a window redraws another format
// without reading or building anything again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "report/campaign_map.hpp"
#include "report/comparison.hpp"
#include "report/labels.hpp"
#include "report/roster.hpp"

namespace rostermark {

class GameFiles;
class TextDecoder;

inline constexpr const char* kErrorMessage = "Error! Check your e-file!";

// A saved game to read: a file on disk, whose game folder is the parent of
// its own folder, or a game held in memory.
struct SaveInput {
    std::filesystem::path file;
    // In memory: the game folder's files, and the saved game's name and bytes.
    const GameFiles* folder = nullptr;
    std::string name;
    std::span<const std::uint8_t> bytes;
    // On disk, when given: filled with the file's bytes, the very ones the
    // roster is read from (left empty for a file too large to be a saved game
    // worth keeping).
    std::vector<std::uint8_t>* copy = nullptr;

    static SaveInput OnDisk(std::filesystem::path file, std::vector<std::uint8_t>* copy = nullptr);
    // REQUIRES: `folder` and `bytes` outlive the run.
    static SaveInput InMemory(const GameFiles& folder, std::string name, std::span<const std::uint8_t> bytes);
};

struct RunRequest {
    SaveInput save;
    std::optional<SaveInput> earlier;  // compared with, when given
    Columns columns;                   // whose lookups the chosen format makes
    // The game's code page for file names that come from game files (see
    // LoadGame); windows-1252 when none is given.
    const TextDecoder* names = nullptr;
};

struct RunOutcome {
    enum class Kind { Report, NoCoreUnits, Error };

    Kind kind = Kind::Error;
    std::shared_ptr<const Roster> roster;       // Report and NoCoreUnits
    std::shared_ptr<const Comparison> changes;  // Report with an earlier save
    std::string detail;                         // what failed and where (Error)
    // Report with an earlier save that could not be read or compared: why.
    // The report is the shown save's alone, without changes; a window shows
    // it and says why, the command fails (it was asked for the changes).
    std::string earlierFailure;
    // Report: what the reader should know of it, a line each (the earlier
    // save is further on than the shown one). Game texts still bytes: shown
    // through DisplayDetail.
    std::vector<std::string> warnings;

    static RunOutcome Error(std::string detail);
};

// The roster of one saved game, or why there is none.
struct SaveRoster {
    std::string name;  // of the saved game, as details name it
    std::shared_ptr<const Roster> roster;
    std::string failure;  // the detail, when there is no roster
    // The column failures met before the one that stopped the build.
    std::vector<ColumnFailure> failuresBefore;
    bool loaded = false;  // its files read (a build may still have failed)
    // An earlier save outside a game folder, read with the shown save's.
    bool readWithShownGame = false;
};

// Everything a run built, for any columns: the saved game's roster and,
// with an earlier save, that one's and their comparison.
struct BuiltRun {
    SaveRoster current;
    std::optional<SaveRoster> earlier;
    std::shared_ptr<const Comparison> changes;
    std::string changesFailure;  // why the rosters could not be compared
};

// Reads the saved game and builds its roster. Never throws.
SaveRoster ReadSaveRoster(const SaveInput& save, const TextDecoder* names);

// The same for an earlier save to compare `shown` with. Players keep old
// saves in folders of their own: one on disk whose folder's parent holds no
// game files is read with the files of the shown save's game folder, when
// that holds them. Never throws.
SaveRoster ReadEarlierRoster(const SaveInput& earlier, const SaveInput& shown, const TextDecoder* names);

// Compares the two rosters of `run`, when it has both. Never throws.
void CompareSaves(BuiltRun& run);

// What a report showing `columns` gets from what was built, failing where
// and as a run that made only those columns' lookups would have failed. A
// failure of the earlier save or of the comparison leaves the report of the
// shown save, with the reason in `earlierFailure`.
RunOutcome OutcomeFor(const BuiltRun& run, Columns columns);

// The whole run. Never throws: any failure becomes an Error outcome.
RunOutcome ReportRun(const RunRequest& request);

// The campaign map of a saved game as read, its texts UTF-8 (or the game's
// bytes without a decoder), or the detail of what failed.
struct MapReading {
    std::shared_ptr<const CampaignMap> map;
    std::string detail;
    // With an archive: why the path played is not drawn, when its saves are
    // kept but their history could not be told, and the kept files the
    // history left out ("FILE: why").
    std::string pathFailure;
    std::vector<std::string> leftOut;
};

// Reads the saved game's campaign for its map; titles and file names are
// decoded with `decode`. With `archive` (a saved game on disk), the path
// played is on the map too: the scenarios of the run the saved game belongs
// to, as its history tells them from the saves kept there. No save of the
// campaign kept, the map is the saved game's alone. Never throws.
MapReading ReadMap(const SaveInput& save, const TextDecoder* decode, const std::filesystem::path& archive = {});

// The campaign map of a saved game: its output, or the detail of what failed.
struct MapOutcome {
    std::optional<ReportOutput> output;
    std::string detail;
    std::string pathFailure;  // as in MapReading
    std::vector<std::string> leftOut;
};

// The map ReadMap reads, drawn in `format`. Never throws.
MapOutcome MapRun(const SaveInput& save, Format format, const TextDecoder* decode,
                  const std::filesystem::path& archive = {});

}  // namespace rostermark
