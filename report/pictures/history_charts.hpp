#pragma once
// The history's charts: the course of a campaign run drawn on the canvas of
// the card, one value per scenario of the run. Prestige and army value as
// lines, the core units as bars, the kills and the losses of each scenario
// as bars stacked by category. The history as a picture (the png and svg
// formats of `rostermark history`) is the four charts one below the other,
// each with the table it was drawn from below it; the HTML page shows the
// charts alone beside its own tables. The changes between two saves (the
// report's --since) are drawn the same way, for the HTML report.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "drawing/canvas.hpp"
#include "report/comparison.hpp"
#include "report/history.hpp"

namespace rostermark {

enum class HistoryChart { PrestigeAndArmy, CoreUnits, Kills, Losses };
inline constexpr HistoryChart kHistoryCharts[] = {HistoryChart::PrestigeAndArmy, HistoryChart::CoreUnits,
                                                  HistoryChart::Kills, HistoryChart::Losses};

// "Prestige and army value", "Core units", "Kills by category", "Losses by category".
std::string_view ChartTitle(HistoryChart chart);

// Longest scenario title a chart or its table shows, in characters; a longer
// one ends in "…" (and one too long for its place is cut there).
inline constexpr std::size_t kChartTitleLength = 48;
// Longest campaign file name the picture's heading shows, in characters.
inline constexpr std::size_t kChartHeadingLength = 80;

// The history as a picture `width` pixels wide (kMinPictureWidth to
// kMaxPictureWidth; 800 by default): a heading, then each chart with its
// table. It is at most 10000 pixels high: when the tables would take it
// further, each shows the scenarios that fit and says how many it leaves out.
// REQUIRES: the history's texts in UTF-8.
std::vector<std::uint8_t> DrawHistoryPicture(const History& history, drawing::Backend backend, int width);

// One chart alone, without heading or table, `width` pixels wide.
std::vector<std::uint8_t> DrawHistoryChart(const History& history, HistoryChart chart, drawing::Backend backend,
                                           int width);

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
