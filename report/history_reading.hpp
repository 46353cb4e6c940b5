#pragma once
// Reading the history of a saved game's run: the saved game and every kept
// snapshot of its campaign read against the saved game's game folder, its
// tables read once and the snapshots on a few threads, each snapshot's
// roster made into the point the history keeps and let go at once.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/history.hpp"
#include "report/roster.hpp"

namespace rostermark {

class TextDecoder;

// The kept snapshots of a campaign, and those that could not even be listed.
struct SnapshotFiles {
    std::vector<std::filesystem::path> snapshots;
    std::vector<std::string> leftOut;  // "FILE: why"
};

struct HistoryReading {
    History history;
    // The snapshots of the campaign that were left out, each "FILE: why".
    std::vector<std::string> leftOut;
};

// Reads `saveFile` with its game folder, then the snapshots `snapshotsOf`
// lists for the campaign file it names, finds the run the saved game belongs
// to and tells its history. A snapshot with the saved game's own bytes is
// passed over; one that cannot be read, is no saved game, belongs to another
// campaign or does not build is left out and named. Raises GameError for the
// saved game itself, and for a failure of its roster that the `columns`
// show; std::bad_alloc whoever runs out of memory. With `campaignMap`, the
// history carries the campaign map with the path played.
HistoryReading ReadHistory(const std::filesystem::path& saveFile,
                           const std::function<SnapshotFiles(std::string_view campaignFile)>& snapshotsOf,
                           Columns columns, const TextDecoder* names, bool campaignMap);

}  // namespace rostermark
