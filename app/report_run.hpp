#pragma once
// One run of any page of a saved game (its report, the history of its
// campaign run, its campaign map): one request in, one outcome out, every
// failure the one error with its detail. What is read is built once, for
// every column; the outcome for the columns a format shows is told from it,
// so that a window redraws another format without reading or building
// anything again, and the steps are here for it to hold what it read.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "report/campaign_map.hpp"
#include "report/comparison.hpp"
#include "report/history.hpp"
#include "report/history_index.hpp"
#include "report/labels.hpp"
#include "report/output.hpp"
#include "report/roster.hpp"
#include "report/writers/formats.hpp"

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
    // On disk, when given: the file's bytes, read from it before; what is
    // read of the saved game is read from them, not from the file again.
    const std::vector<std::uint8_t>* held = nullptr;

    static SaveInput OnDisk(std::filesystem::path file, std::vector<std::uint8_t>* copy = nullptr);
    // REQUIRES: `bytes` outlive the run.
    static SaveInput Held(std::filesystem::path file, const std::vector<std::uint8_t>& bytes);
    // REQUIRES: `folder` and `bytes` outlive the run.
    static SaveInput InMemory(const GameFiles& folder, std::string name, std::span<const std::uint8_t> bytes);
};

struct RunRequest {
    SaveInput save;
    std::optional<SaveInput> earlier;  // the report compares with it, when given
    // The archive's folder: the history is told from the saves kept there,
    // and the map draws the path played from them (none: the map alone).
    std::filesystem::path archive;
    Page page = Page::Report;
    // The chosen format and options: the saved game fails where the
    // lookups they make fail, the history carries its map for a format
    // that draws it.
    Format format = Format::Classic;
    Options options;
    // The game's code page for file names that come from game files (see
    // LoadGame), and for the map's texts; windows-1252 for file names when
    // none is given, the map's texts then the game's bytes.
    const TextDecoder* names = nullptr;
    // The history: told how many kept saves were read of how many, when
    // reading them takes long (see HistoryIndex::Settings::progress).
    std::function<void(std::size_t read, std::size_t of)> progress;

    Columns columns() const { return ColumnsFor(format, options); }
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
    // The history (History) and the campaign map (Map) told.
    std::shared_ptr<const History> history;
    std::shared_ptr<const CampaignMap> map;
    // Map with an archive: why the path played is not drawn, when saves of
    // the campaign are kept but their history could not be told.
    std::string pathFailure;
    // History, and Map with the path played: the kept files the history
    // left out, each "FILE: why" (an Error outcome may name them too).
    std::vector<std::string> leftOut;

    static RunOutcome Error(std::string detail);
};

// The run of the page asked for. Never throws: any failure becomes an Error
// outcome.
RunOutcome RunPage(const RunRequest& request);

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

// The history of a saved game's run, as told from the saves kept in an
// archive, or the detail of what failed.
struct ToldHistory {
    std::shared_ptr<const History> history;
    std::string detail;
    // The snapshots of the campaign that were left out, each "FILE: why".
    std::vector<std::string> leftOut;
};

// Reads the saved game (on disk) and every snapshot of its campaign kept in
// `archive` against the saved game's game folder, finds the run the saved
// game belongs to and tells its history. A snapshot that cannot be read, is
// no saved game, belongs to another campaign or does not build is left out
// and named. The saved game fails where the lookups `columns` show fail;
// with `campaignMap` the history carries the map with the path played.
// The points of the snapshots read are kept in an index beside the archive
// (IndexFileOf), or in `index` when given (which a window keeps between
// histories), so that a snapshot is read once. With `growing` (a window's
// history, kept between readings), the history is told to it and taken on
// where the saved game continues the one it holds. With `listed`, that is
// told the campaign file and the archive's listing of its snapshots before
// any snapshot is read. Never throws.
ToldHistory TellHistory(const SaveInput& save, const std::filesystem::path& archive, Columns columns,
                        bool campaignMap, const TextDecoder* names, HistoryIndex* index = nullptr,
                        GrowingHistory* growing = nullptr,
                        const std::function<void(std::string_view campaignFile, const SnapshotFiles& listing)>&
                            listed = {});

// The history page of `request` (Page::History, a saved game on disk), as
// RunPage and then PageOutput give it in the request's format and options.
// With `keep`, the page as written out with `eol` after each line is kept
// beside the archive's index with what it was made from (KeptPage), and the
// same page asked again of the same saved game is taken from there while all
// of that is as it was. Never throws.
struct HistoryPage {
    std::string detail;  // what failed: no page
    // The kept files the history left out, each "FILE: why".
    std::vector<std::string> leftOut;
    ReportOutput output;  // the page made now
    // The page as kept, to be written out as it is, instead.
    std::optional<KeptPage> kept;
};
HistoryPage HistoryPageOf(const RunRequest& request, std::string_view eol, bool keep);
// The kept page's file of a saved game in an archive, for the format, the
// options and the language of `request`.
std::filesystem::path KeptPageFile(const RunRequest& request, std::string_view eol);

// The settings of the index of an archive's snapshots: one file for each
// campaign, in the archive's folder ".index" (no campaign's folder is named
// so); none without an archive.
HistoryIndex::Settings IndexSettings(const std::filesystem::path& archive, const TextDecoder* names);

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
// decoded with `decode`. With `archive` (a saved game on disk) where saves of
// its campaign are kept, the path played is on the map too: the scenarios of
// the run the saved game belongs to, as `history` tells them (asked only
// then). No save of the campaign kept, or no archive, the map is the saved
// game's alone and nothing else is read. Never throws.
MapReading ReadMap(const SaveInput& save, const TextDecoder* decode, const std::filesystem::path& archive = {},
                   const std::function<ToldHistory()>& history = {});

}  // namespace rostermark
