#pragma once
// One report run: from the saved game's name to the roster, the "No core
// units" stop, or the one error with its detail.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "report/comparison.hpp"
#include "report/roster.hpp"

namespace rostermark {

struct GameData;

inline constexpr const char* kErrorMessage = "Error! Check your e-file!";
inline constexpr const char* kNoCoreUnits = "No core units";

struct RunOutcome {
    enum class Kind { Report, NoCoreUnits, Error };

    Kind kind = Kind::Error;
    // What was loaded, so that other columns can be built without reading
    // the files again (Report and NoCoreUnits).
    std::shared_ptr<const GameData> game;
    Roster roster;       // Report; without units for NoCoreUnits
    std::string detail;  // what failed and where (Error)
    // With an earlier save (Report only): that save as loaded, and what
    // changed since it.
    std::shared_ptr<const GameData> earlierGame;
    std::optional<Comparison> changes;

    static RunOutcome Error(std::string detail);
};

class TextDecoder;

// Loads the game and builds its roster with `columns`. Never throws: any
// failure becomes an Error outcome. `names` is the game's code page for file
// names that come from game files (see LoadGame).
RunOutcome ReportRun(const std::filesystem::path& saveFile, Columns columns,
                     const TextDecoder* names = nullptr);

// Builds the roster of a game loaded before, with other columns; reads no
// file. A lookup the new columns need can fail as it would in a fresh run.
RunOutcome ReportRun(std::shared_ptr<const GameData> game, Columns columns);

// The same with the changes since an earlier save of the same campaign (read
// with the same folder rules, from its own folder's parent). Saves of two
// campaigns give an Error outcome.
RunOutcome ReportRun(const std::filesystem::path& saveFile, Columns columns,
                     const std::filesystem::path& earlierFile, const TextDecoder* names = nullptr);
RunOutcome ReportRun(std::shared_ptr<const GameData> game, Columns columns,
                     std::shared_ptr<const GameData> earlierGame);

}  // namespace rostermark
