#pragma once
// The campaign summary written around the core-unit list: the current
// scenario, army value and prestige, the four outcome rows, kill and loss
// totals, outcome tallies and the legend.

#include <cstdint>
#include <filesystem>

namespace rostermark {

struct GameData;
struct SavedGame;
class ReportLines;

// x * pct / 100 in 32-bit arithmetic: the product wraps to 32 bits, then the
// division truncates toward zero.
std::int32_t Scaled(std::int32_t x, std::int32_t pct);

struct MapPrestige {
    std::int32_t VHPrestige = 0;
    std::int32_t AllHexPrestige = 0;
};
MapPrestige ComputeMapPrestige(const SavedGame& save);

// Per-turn prestige of the turns after the current one up to `limit`
// (at most turn 185, the last the table holds), scaled.
std::int32_t TurnPrestige(const SavedGame& save, int limit);

// Works on the report WriteUnitList left (not empty). Reads the scenario text
// files of the possible next scenarios from the game's folder.
void WriteSummary(const std::filesystem::path& gameDir, GameData& game, std::int32_t armyValue,
                  ReportLines& report);

}  // namespace rostermark
