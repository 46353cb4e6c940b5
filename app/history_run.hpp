#pragma once
// The history of a saved game's campaign run, told from the snapshots kept
// of its campaign: one request in, the history or the one error out, with
// every kept file that was left out named.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "report/history.hpp"
#include "report/roster.hpp"

namespace rostermark {

class TextDecoder;

struct HistoryRequest {
    std::filesystem::path save;     // the run's last point, kept or not
    std::filesystem::path archive;  // the archive's folder
    Columns columns;                // whose lookups the chosen format makes of the saved game
    // The game's code page for file names from game files; windows-1252 when none.
    const TextDecoder* names = nullptr;
    // The campaign map with the path played, in History::map (the formats
    // that draw it read the scenarios' titles for it).
    bool campaignMap = false;
};

struct HistoryOutcome {
    std::shared_ptr<const History> history;  // none when the run failed
    std::string detail;                       // what failed and where
    // The snapshots of the campaign that were left out, each "FILE: why".
    std::vector<std::string> leftOut;
};

// Reads the saved game and every snapshot of its campaign against the saved
// game's game folder (its tables read once), finds the run the saved game
// belongs to and tells its history. A snapshot that cannot be read, is no
// saved game, belongs to another campaign or does not build is left out and
// named. Never throws.
HistoryOutcome HistoryRun(const HistoryRequest& request);

}  // namespace rostermark
