#pragma once
// The history of a campaign run written out: in JSON as data of its own
// layout, in every other text format as a document of sections: the course
// of the campaign (a row per scenario, then the kills and losses by category),
// the careers of the units with their service records, the memorial of the
// units gone, and the aces.

#include "report/history.hpp"
#include "report/output.hpp"
#include "report/writers/document.hpp"
#include "platform/translation.hpp"

namespace rostermark {

enum class Format;

// The document of a history. The options choose as in the report: with
// Name a unit is told by its own name (else by its equipment's), and Nation,
// Overstr and Killed add their columns to the service records; Ezboard
// underlines the section titles in the formats that take it. Its cells show
// the history's texts: the history must outlive it. With `figures` (the HTML
// page), the charts stand in the sections they were drawn from, and the
// campaign map with the path played, when the history has it, in a section
// of its own; each chart stands before its table, the aces' in the aces'
// section. REQUIRES with `figures`: the history's texts in UTF-8.
// Its words are `tr`'s: English for the classic formats.
Document HistoryDocument(const History& history, const Options& options, bool figures = false,
                         const Words& tr = Words());

// The width of the charts of the changes in a report's page: the smallest
// picture's, which a phone shows at three quarters of its size.
inline constexpr int kPageChartWidth = kMinPictureWidth;

// The widths the history's page draws each chart at, its texts at their
// sizes of a picture 800 pixels wide: the page's full width (its main column
// at most 72rem of 16 px), a tablet's and a phone's of 390 pixels less the
// page's margins. The page shows the first from 1024 pixels up, the second
// from 600, the third below.
inline constexpr int kPageChartWidths[] = {1152, 720, 358};

// The history in `format`: the picture formats draw its charts
// (DrawHistoryPicture, Options::width wide), the HTML page carries them too.
// REQUIRES: its texts in the format's encoding, as for the report (the
// game's bytes for classic and aligned, else UTF-8).
ReportOutput WriteHistory(const History& history, Format format, const Options& options);

// The history as data (the json format's layout of it): the scenarios, then
// each unit with its state in each scenario it served in. With `convert`,
// the scenarios' titles and the units' texts are written converted, as
// ConvertTexts would give them, without a converted copy of the history.
std::vector<std::string> HistoryJsonDocument(const History& history, const TextConverter* convert = nullptr);

}  // namespace rostermark
