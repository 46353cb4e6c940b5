#pragma once
// What the command and the windows show for an outcome: the roster written in
// the chosen format, its game texts decoded for display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/report_run.hpp"
#include "report/campaign_map.hpp"
#include "report/history.hpp"
#include "report/output.hpp"
#include "report/writers/formats.hpp"

namespace rostermark {

class TextDecoder;

// How a report is to be shown: the format and the five options.
struct ReportView {
    Format format = Format::Classic;
    Options options;

    Columns columns() const { return ColumnsFor(format, options); }
    bool operator==(const ReportView& other) const;
};

// What a Report or NoCoreUnits outcome shows in `view`, its lines without
// line ends. `decode` turns the game's bytes into UTF-8 (for the formats that
// write them, after writing; for the others, before); null leaves them raw.
// REQUIRES: the outcome is not an Error and came from view.columns(), and
// `decode` is set unless WritesGameBytes.
ReportOutput ShownOutput(const RunOutcome& outcome, const ReportView& view, const TextDecoder* decode);

// "3 characters of unit names cannot be drawn: U+E000, U+E001, U+1F0A1":
// the characters of `texts` that no font of the pictures has, each once,
// told by their code points (the characters themselves could be anything);
// nothing when every one can be drawn.
std::string UndrawableNotice(std::string_view what, const std::vector<std::string_view>& texts);

// The notices of a picture of the roster (its texts UTF-8) with the columns
// of `options`, or of the map: one for each kind of text with characters no
// font has.
std::vector<std::string> UndrawableNotices(const Roster& shown, const Options& options);
std::vector<std::string> UndrawableNotices(const CampaignMap& map);

// The same output as one text, each line followed by `eol`, where it can be
// made so at once: a classic report whose game texts are left raw or decoded
// byte by byte through a table (so that the text decodes as its lines do).
// Nothing for the others. REQUIRES: as ShownOutput.
std::optional<std::string> ShownText(const RunOutcome& outcome, const ReportView& view, const TextDecoder* decode,
                                     std::string_view eol);

// The same for a campaign's history.
ReportOutput ShownHistory(const History& history, const ReportView& view, const TextDecoder* decode);

// The page an outcome of RunPage tells (not an Error), in `view`: the
// report as ShownOutput writes it, the history as ShownHistory, the map in
// the view's format.
ReportOutput PageOutput(const RunOutcome& outcome, Page page, const ReportView& view, const TextDecoder* decode);

// The lines joined, each followed by `eol`.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol);

}  // namespace rostermark
