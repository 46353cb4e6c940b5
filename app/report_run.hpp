#pragma once
// One report run: from the saved game's name to the finished report, the
// "No core units" stop, or the one error with its detail.

#include <filesystem>
#include <string>
#include <vector>

#include "report/unit_list.hpp"

namespace rostermark {

inline constexpr const char* kErrorMessage = "Error! Check your e-file!";
inline constexpr const char* kNoCoreUnits = "No core units";

struct RunOutcome {
    enum class Kind { Report, NoCoreUnits, Error };

    Kind kind = Kind::Error;
    std::vector<std::string> lines;  // the report, in the game's code page
    std::string detail;              // what failed and where (Kind::Error)

    // Every line followed by CR LF, as the window and the clipboard hold it.
    std::string Text() const;

    static RunOutcome Report(std::vector<std::string> lines);
    static RunOutcome NoCore();
    static RunOutcome Error(std::string detail);
};

// Runs every stage in order: game folder from the file name, equipment and
// text lists, saved game, campaign file, unit list, summary. Never throws: any
// failure becomes an Error outcome.
RunOutcome ReportRun(const std::filesystem::path& saveFile, const Options& options);

}  // namespace rostermark
