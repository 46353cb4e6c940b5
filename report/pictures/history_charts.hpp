#pragma once
// The history's charts: the course of a campaign run drawn on the canvas of
// the card. Along the run, one slot per scenario: the outcomes, prestige and
// army value as lines, the kills and the losses of each scenario as bars
// stacked by category; and the aces, the units with most kills, as bars of a
// ranking. The history as a picture (the png and svg formats of `rostermark
// history`) is the charts one below the other, then the tables they were
// drawn from; the HTML page shows each chart before its own table, drawn
// anew for each range of screen widths. The changes between two saves (the
// report's --since) are drawn the same way, for the HTML report.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "drawing/canvas.hpp"
#include "report/comparison.hpp"
#include "report/history.hpp"

namespace rostermark {

enum class HistoryChart { Outcomes, PrestigeAndArmy, Aces, Kills, Losses };
inline constexpr HistoryChart kHistoryCharts[] = {HistoryChart::Outcomes, HistoryChart::PrestigeAndArmy,
                                                  HistoryChart::Aces, HistoryChart::Kills, HistoryChart::Losses};

// "Outcomes along the course", "Prestige and army value", "Aces: units by
// kills", "Kills per scenario, by category", "Losses per scenario, by
// category" (marked for the catalogue, not translated).
std::string_view ChartTitle(HistoryChart chart);
// What a chart shows, in a sentence for a reader who cannot see it ("Losses
// in each scenario, stacked by category"); marked, not translated.
std::string_view ChartDescription(HistoryChart chart);

// Longest scenario title a chart or its table shows, in characters; a longer
// one ends in "…" (and one too long for its place is cut there).
inline constexpr std::size_t kChartTitleLength = 48;
// Longest campaign file name the picture's heading shows, in characters.
inline constexpr std::size_t kChartHeadingLength = 80;

// The history as a picture `width` pixels wide (kMinPictureWidth to
// kMaxPictureWidth; 800 by default): a heading, the charts, then the tables
// of the course, the kills and the losses. It is at most 10000 pixels high:
// when the tables would take it further, each shows the scenarios that fit
// and says how many it leaves out. With `ownNames` an ace is told by its own
// name where it has one, else by its equipment's, as the text formats do.
// REQUIRES: the history's texts in UTF-8.
std::vector<std::uint8_t> DrawHistoryPicture(const History& history, drawing::Backend backend, int width,
                                             bool ownNames = false);

// One chart alone, without heading or table, `width` pixels wide
// (kMinPictureWidth to kMaxPictureWidth), its sizes scaled with the width as
// in the picture. Where the scenarios' titles do not fit under their slots,
// a key of the numbered titles follows the chart (for a run of at most
// kChartKeyScenarios).
std::vector<std::uint8_t> DrawHistoryChart(const History& history, HistoryChart chart, drawing::Backend backend,
                                           int width, bool ownNames = false);

// The same for a page, `width` pixels wide (kNarrowestPageChart to
// kMaxPictureWidth) and its texts at their sizes of a picture 800 pixels
// wide whatever its width, so that a screen showing it at its own size shows
// them at 11 pixels or more.
inline constexpr int kNarrowestPageChart = 320;
std::vector<std::uint8_t> DrawPageChart(const History& history, HistoryChart chart, drawing::Backend backend,
                                        int width, bool ownNames = false);

// The longest run whose charts drawn alone list its titles in a key.
inline constexpr std::size_t kChartKeyScenarios = 30;

// The changes since an earlier save as charts: prestige and army value then
// and now, the units joined, gone and changed, the kills and losses since
// by category.
enum class ChangesChart { PrestigeAndArmy, Units, KillsAndLosses };
inline constexpr ChangesChart kChangesCharts[] = {ChangesChart::PrestigeAndArmy, ChangesChart::Units,
                                                  ChangesChart::KillsAndLosses};

// "Prestige and army value, then and now", "Units joined, gone and changed",
// "Kills and losses since, by category".
std::string_view ChartTitle(ChangesChart chart);

// One of them, `width` pixels wide. REQUIRES: the comparison's texts in UTF-8.
std::vector<std::uint8_t> DrawChangesChart(const Comparison& changes, ChangesChart chart, drawing::Backend backend,
                                           int width);

}  // namespace rostermark
