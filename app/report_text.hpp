#pragma once
// What the command and the windows show for an outcome: the roster written in
// the chosen format, its game texts decoded for display.

#include <string>
#include <vector>

#include "app/report_run.hpp"
#include "report/formats.hpp"

namespace rostermark {

class TextDecoder;

// How a report is to be shown: the format, the five options and the game's
// code page (a decoder, or none to leave the game's bytes as they are, which
// only the classic and aligned formats allow).
struct ReportView {
    Format format = Format::Classic;
    Options options;

    Columns columns() const { return ColumnsFor(format, options); }
};

// The lines of a Report outcome (and of a NoCoreUnits outcome in JSON, which
// says so in its own syntax), without line ends. `decode` turns the game's
// bytes into UTF-8; null leaves them raw. REQUIRES: the outcome's roster was
// built with view.columns(), and `decode` is set unless WritesGameBytes.
std::vector<std::string> ShownLines(const RunOutcome& outcome, const ReportView& view,
                                    const TextDecoder* decode);

// The lines joined, each followed by `eol`.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol);

}  // namespace rostermark
